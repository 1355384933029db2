// One level played headless from its first frame to its first result screen, in this process:
// the building block of `rebound check-levels` and `rebound map`. The run keeps its own data
// folder, so a check never touches the player's progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Vector3.h"

namespace rb {
class World;
}

namespace app {

enum class Player { BuiltIn, Careless };

struct LevelRunResult {
    enum class End { Won, Lost, TimedOut, Failed };
    End end = End::Failed;
    std::string error;     // why the run could not start (End::Failed)
    double seconds = 0;    // game time from the level's load to its result screen
    rb::Vector3 ballAt{};  // where the ball was when the result came
    std::string cause;     // what ended a lost run: "water", "obstacle", "caught", or ""
    int hoops = 0;         // dunks
    int escapes = 0;       // chasers that dived and missed
    int teammatesPicked = 0;
    int teammatesLost = 0;
    std::vector<rb::Vector3> path;  // the ball's position every frame, when asked for
};

struct LevelRunRequest {
    std::string contentDir;
    int scene = 1;
    std::uint64_t seed = 1;
    Player player = Player::BuiltIn;
    double limitSeconds = 240;  // a level still running then has soft-locked
    int frameRate = 60;         // frames of 1/frameRate s
    bool recordPath = false;
    // Called once the level is live, before the first frame is played (the map reads the scene).
    std::function<void(rb::World&)> onLoaded;
};

LevelRunResult PlayLevel(const LevelRunRequest& request);
const char* EndName(LevelRunResult::End end);

}  // namespace app
