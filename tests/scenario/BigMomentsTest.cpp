// The big moments of a run are heard and felt: the built-in player plays on through the shipped
// levels for 900 s of game time, and every flight's launch and landing, every trampoline take-off,
// wall break, tile dip, defender dive, teammate death and score block entered plays its own sound
// in the frame it happens or the next (the big ones a haptic too). Behind an end screen the ball
// bounces on without a sound.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/scenario/PlayedLevel.h"

namespace {

using playtest::Content;
using playtest::PlayRun;

struct Moment {
    const char* event;
    const char* key;  // the field that names the moment, and its value
    const char* value;
    const char* sound;
    bool haptic;
};

// What a trace line is, as a moment, or nullptr.
const Moment* MomentOf(const nlohmann::json& e) {
    static const Moment moments[] = {
        {"flight", "phase", "launch", "launch", true},      {"flight", "phase", "end", "land", true},
        {"trampoline", "phase", "takeoff", "spring", true}, {"trampoline", "phase", "kick", "spring", true},
        {"wall", "phase", "exploded", "crash", true},       {"floor", "phase", "hit", "dip", false},
        {"animation", "trigger", "Dive", "dive", true},     {"stack", "phase", "dead", "ouch", true},
        {"block", "phase", "entered", "block", true},
    };
    for (const Moment& m : moments)
        if (e["event"] == m.event && e.contains(m.key) && e[m.key] == m.value) return &m;
    return nullptr;
}

// Whether an event of a kind (with that name, when given) comes in `frame` or the next.
bool InFrames(const std::vector<nlohmann::json>& events, std::size_t from, long frame, const char* event,
              const char* name) {
    for (std::size_t j = from; j < events.size(); ++j) {
        const long f = events[j]["frame"].get<long>();
        if (f > frame + 1) break;
        if (f >= frame && events[j]["event"] == event && (!name || events[j]["name"] == name)) return true;
    }
    return false;
}

TEST(BigMoments, EveryBigMomentOfAnAutoplayRunIsHeard) {
    Content content;
    PlayRun r(content, 1);
    r.Autoplay();
    r.For(900);
    std::map<std::string, int> seen;
    // Events of one frame may come in any order: look from the frame's first event on.
    std::size_t frameStart = 0;
    long bounceBehindEnd = 0;
    bool endShown = false;
    for (std::size_t i = 0; i < r.events().size(); ++i) {
        const nlohmann::json& e = r.events()[i];
        if (i == 0 || e["frame"] != r.events()[i - 1]["frame"]) frameStart = i;
        if (e["event"] == "screen" && (e["name"] == "GameCompleted" || e["name"] == "GameLost"))
            endShown = e["shown"].get<bool>();
        if (e["event"] == "scene_loaded") endShown = false;
        if (endShown && e["event"] == "sound" && e["name"] == "bounce") ++bounceBehindEnd;
        const Moment* m = MomentOf(e);
        if (!m) continue;
        const std::string what = std::string(m->event) + " " + m->value;
        ++seen[what];
        const long frame = e["frame"].get<long>();
        EXPECT_TRUE(InFrames(r.events(), frameStart, frame, "sound", m->sound))
            << what << " at " << e["t"] << " (" << e.dump() << ") plays no '" << m->sound << "'";
        if (m->haptic) {
            EXPECT_TRUE(InFrames(r.events(), frameStart, frame, "haptic", nullptr))
                << what << " at " << e["t"] << " plays no haptic";
        }
    }
    EXPECT_EQ(bounceBehindEnd, 0) << "bounce sounds behind an end screen";
    // The run meets every kind of moment, many times.
    for (const char* what : {"flight launch", "flight end", "trampoline takeoff", "trampoline kick",
                             "wall exploded", "floor hit", "animation Dive", "block entered"})
        EXPECT_GE(seen[what], 3) << what;
    EXPECT_GE(r.Count("scene_loaded"), 12) << "the run plays through the levels";
}

TEST(BigMoments, ALostLevelBouncesOnInSilence) {
    Content content;
    for (const int level : {3}) {
        PlayRun r(content, level);
        r.Script("0.55 tap StartButton\n0.8 press 270 300\n");  // held from the start, never steered
        ASSERT_TRUE(r.Until([&] { return r.EndScreenShown(); }, 90)) << "level " << level;
        const auto shown = r.FirstEndScreen();
        ASSERT_EQ(shown->name, "GameLost") << "level " << level;
        const int landedBefore = r.Count("feedback", "list", "FXManager.FB_BallLandedBehindEnd");
        r.For(5);
        int bounces = 0;
        for (const auto& e : r.events())
            if (e["event"] == "sound" && e["name"] == "bounce" && e["t"].get<double>() >= shown->t) ++bounces;
        EXPECT_EQ(bounces, 0) << "level " << level << ": the ball's bounce is heard behind the lost screen";
        // The ball does bounce on behind it: only its sound is gone.
        EXPECT_GT(r.Count("feedback", "list", "FXManager.FB_BallLandedBehindEnd"), landedBefore)
            << "level " << level;
    }
}

}  // namespace
