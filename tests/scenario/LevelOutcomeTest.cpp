// Every shipped level, played in-process: every run ends in a win or a loss screen (the ball
// always either bounces on or falls), a won level stays won, and the built-in player wins.
// Lengths and times are read from each level, so the tests hold for any layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

using playtest::Content;
using playtest::PlayRun;

Content& Shipped() {
    static Content c;
    return c;
}

// The time a level may take: its length at the normal speed, with room for flights and pauses.
double Allowed(const PlayRun& r, double pause = 0) {
    return 1.5 * r.EndZ() / r.NormalSpeed() + pause + 10.0;
}

std::string Fmt(double t) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", t);
    return b;
}

// Every second script of the sweep a level, the odd ones on odd levels: with twelve levels the
// sweep still tries every timing and costs what six levels cost in full. Under the sanitizers the
// sweep looks for memory faults, not for the rare timing: every eighth run is enough there, and
// keeps that build's run short.
#ifdef REBOUND_SANITIZED_BUILD
constexpr std::size_t kSweepStride = 8;
#else
constexpr std::size_t kSweepStride = 2;
#endif

// Press, let go at T, press again a moment later and hold on; and holds that start late. The
// soft-lock on the far edge of a gap showed in a few percent of such runs.
TEST(LevelOutcome, EveryRunEndsInAWinOrALossWithinTheLevelsLength) {
    Content& content = Shipped();
    int runs = 0;
    ASSERT_GE(content.Levels().size(), 6u);
    for (const int level : content.Levels()) {
        double span = 0;
        {
            PlayRun probe(content, level);
            probe.Frames(2);
            ASSERT_GT(probe.EndZ(), 0.0f) << "level " << level << " has an end marker";
            span = probe.EndZ() / probe.NormalSpeed();
        }
        std::vector<std::string> scripts;
        const std::string start = "0.55 tap StartButton\n";  // on the menu, shown at 0.5 s
        for (double t = 1.05; t < span + 0.45; t += 0.45)
            scripts.push_back(start + "0.6 press 270 300\n" + Fmt(t) + " release\n" + Fmt(t + 0.6) +
                              " press 270 300\n");
        for (double t = 0.6; t < 3.5; t += 0.1) scripts.push_back(start + Fmt(t) + " press 270 300\n");
        for (std::size_t i = static_cast<std::size_t>(level) % kSweepStride; i < scripts.size();
             i += kSweepStride) {
            const std::string& script = scripts[i];
            PlayRun r(content, level);
            r.Script(script);
            r.Frames(2);
            const double allowed = Allowed(r, 1.0);
            r.Until([&] { return r.EndScreenShown(); }, allowed);
            ++runs;
            const auto shown = r.FirstEndScreen();
            EXPECT_TRUE(shown) << "level " << level << ", input:\n"
                               << script << "no end screen within " << allowed << " s; the ball sits at z "
                               << r.BallPosition().z << ", y " << r.BallPosition().y;
            if (!shown || shown->name != "GameLost") continue;
            // A loss without a death effect is a fall into the water: it is seen and heard.
            if (r.Count("feedback", "list", "FXManager.FB_PlayerDeath") == 0) {
                EXPECT_EQ(r.Count("feedback", "list", "WaterDeath.SplashFeedback"), 1)
                    << "level " << level << ", input:\n"
                    << script;
            }
        }
    }
    EXPECT_GT(runs, 600 / static_cast<int>(kSweepStride));
}

// Won, the ball runs on by itself; let go, held, let go again and waited on, nothing turns the win
// into a loss, and continue advances.
TEST(LevelOutcome, AWonLevelStaysWonAndContinueAdvances) {
    Content& content = Shipped();
    ASSERT_GE(content.Levels().size(), 6u);
    for (const int level : content.Levels()) {
        PlayRun r(content, level);
        r.Autoplay();
        r.Frames(2);
        const double allowed = Allowed(r);
        ASSERT_TRUE(r.Until([&] { return r.EndScreenShown(); }, allowed))
            << "the built-in player finishes level " << level;
        const auto shown = r.FirstEndScreen();
        ASSERT_EQ(shown->name, "GameCompleted") << "the built-in player wins level " << level;
        const double won = r.Now();
        const float endZ = r.EndZ();
        const double real = r.world().time().unscaledTime();
        std::ostringstream s;
        s << Fmt(real + 0.2) << " release\n"
          << Fmt(real + 0.4) << " press 270 300\n"
          << Fmt(real + 5.9) << " release\n"
          << Fmt(real + 30.0) << " tap ContinueButton\n";
        r.Script(s.str());
        r.For(10.0);
        EXPECT_GT(r.BallPosition().z, endZ + 5.0f) << "level " << level << ": forced on past the gate";
        r.Until([&] { return r.Count("analytics", "name", "level_finished") > 0; }, 25.0);
        for (const auto& e : r.events())
            if (e["event"] == "screen" && e["t"].get<double>() > won) {
                EXPECT_FALSE(e["name"] == "GameLost" && e["shown"] == true)
                    << "level " << level << ": lost at " << e["t"] << " after the win at " << won;
            }
        EXPECT_GT(r.BallPosition().y, -1.0f) << "level " << level << ": the ball is still on the track";
        bool finished = false;
        for (const auto& e : r.events())
            if (e["event"] == "analytics" && e["name"] == "level_finished") finished = e["completed"] == true;
        EXPECT_TRUE(finished) << "level " << level << ": continue reports a completed level";
        r.Frames(3);
        // The next level is loaded; after the last one a level drawn from the re-entry range, which
        // may be this one again.
        int loaded = -1;
        for (const auto& e : r.events())
            if (e["event"] == "scene_loaded" && e["t"].get<double>() > won) loaded = e["index"];
        const std::vector<int> levels = content.Levels();
        if (level != levels.back())
            EXPECT_EQ(loaded, level + 1) << "level " << level << ": the next level is loaded";
        else
            EXPECT_TRUE(std::count(levels.begin(), levels.end(), loaded))
                << "level " << level << ": a level is loaded, not " << loaded;
    }
}

}  // namespace
