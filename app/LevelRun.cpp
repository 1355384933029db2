#include "app/LevelRun.h"

#include <stdlib.h>

#include <filesystem>

#include "app/App.h"
#include "engine/core/World.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/devtools/CarelessInput.h"
#include "game/level/Obstacle_Damager.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// A data folder of the run's own, removed when the run ends.
struct ScratchDataDir {
    std::string path;
    ScratchDataDir() {
        std::string pattern = (fs::temp_directory_path() / "rebound-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDataDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// What a trace event tells a level check.
void Count(const nlohmann::json& e, LevelRunResult& r, std::string& lastCause) {
    const std::string event = e.value("event", "");
    if (event == "feedback") {
        const std::string list = e.value("list", "");
        if (Contains(list, "Hoop") || Contains(list, "Dunk")) ++r.hoops;
        if (Contains(list, "Escape")) ++r.escapes;
        if (Contains(list, "StackPick") || Contains(list, "PickStack")) ++r.teammatesPicked;
        if (Contains(list, "StackDie") || Contains(list, "StackDeath")) ++r.teammatesLost;
        if (Contains(list, "WaterDeath")) lastCause = "water";
    }
}

// What stopped a ball that did not fall: the defender holding it or next to it, else the
// obstacle next to it.
std::string CauseNear(const rb::World& w, rb::Vector3 ball) {
    constexpr float kNear = 3.0f;
    for (const auto& o : w.objects())
        if (const auto* chaser = o->GetComponent<game::AIChaser_Brain>())
            if (chaser->ballAcquiured || (o->transform().position() - ball).Magnitude() < kNear)
                return "caught";
    for (const auto& o : w.objects())
        if (o->GetComponent<game::Obstacle_Damager>() &&
            (o->transform().position() - ball).Magnitude() < kNear)
            return "obstacle";
    return "";
}

}  // namespace

const char* EndName(LevelRunResult::End end) {
    switch (end) {
        case LevelRunResult::End::Won:
            return "won";
        case LevelRunResult::End::Lost:
            return "lost";
        case LevelRunResult::End::TimedOut:
            return "no result";
        case LevelRunResult::End::Failed:
            return "failed";
    }
    return "?";
}

LevelRunResult PlayLevel(const LevelRunRequest& request) {
    LevelRunResult r;
    ScratchDataDir data;
    if (data.path.empty()) {
        r.error = "cannot make a scratch data folder in " + fs::temp_directory_path().string();
        return r;
    }
    Options o;
    o.headless = true;
    o.scene = request.scene;
    o.seed = request.seed;
    o.autoplay = request.player == Player::BuiltIn;
    o.dataDir = data.path;
    o.contentDir = request.contentDir;
    o.narrate = true;  // keeps the game's log lines off the console; the check prints its own table
    Session s;
    if (OpenSession(o, s, r.error) != 0) return r;
    rb::World& w = *s.world;
    if (request.player == Player::Careless) w.input().SetSource(std::make_unique<game::CarelessInput>(w));

    double loadedAt = -1;
    bool justLoaded = false;
    std::string lastCause;
    w.trace().SetListener([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "scene_loaded" && e.value("index", -1) == request.scene && loadedAt < 0) {
            loadedAt = e.value("t", 0.0);
            justLoaded = true;
            return;
        }
        if (loadedAt < 0) return;
        Count(e, r, lastCause);  // also for the rest of the frame that ended the run: its cause
        if (r.end != LevelRunResult::End::Failed) return;
        if (event == "screen" && e.value("shown", false)) {
            const std::string name = e.value("name", "");
            if (name == "GameCompleted") r.end = LevelRunResult::End::Won;
            if (name == "GameLost") r.end = LevelRunResult::End::Lost;
        }
    });

    const double kFrame = 1.0 / std::max(1, request.frameRate);
    rb::Ref<game::BasketBallBrain> ball;
    const auto frames = static_cast<long long>((request.limitSeconds + 1) / kFrame);
    for (long long f = 0; f < frames && r.end == LevelRunResult::End::Failed; ++f) {
        w.Frame(kFrame);
        if (justLoaded) {
            justLoaded = false;
            if (request.onLoaded) request.onLoaded(w);
        }
        if (loadedAt < 0) continue;
        if (!ball) ball = w.FindObjectOfType<game::BasketBallBrain>();
        if (ball) r.ballAt = ball->transform().position();
        if (request.recordPath && ball) r.path.push_back(r.ballAt);
        if (w.time().time() - loadedAt > request.limitSeconds) r.end = LevelRunResult::End::TimedOut;
    }
    w.trace().SetListener(nullptr);
    if (loadedAt < 0 && r.error.empty()) r.error = "the level never loaded";
    r.seconds = loadedAt < 0 ? 0 : w.time().time() - loadedAt;
    if (r.end == LevelRunResult::End::Lost) r.cause = lastCause.empty() ? CauseNear(w, r.ballAt) : lastCause;
    return r;
}

}  // namespace app
