// A crowd of simulated players: every level played by players of each skill band (the built-in
// player with its reaction delay, steering noise and misjudged landings), seeded 1, 2, ... within
// a band, so a crowd plays the same way each time. The runs go to worker processes: the game keeps
// a few of its managers in process-wide handles, so two worlds may not live in one process at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/LevelRun.h"

namespace app {

struct CrowdRun {
    int scene = 0;
    int band = 0;  // index into game::SkillBands()
    std::uint64_t seed = 1;
    LevelRunResult::End end = LevelRunResult::End::Failed;
    double seconds = 0;
    float x = 0, z = 0;  // where the ball was at the result
    std::string cause;   // a loss's: "water", "obstacle", "caught" or ""
};

// The runs of `players` players on each scene, spread over the bands (players / bands each, the
// first bands taking one more while some are left over).
std::vector<CrowdRun> CrowdPlan(const std::vector<int>& scenes, int players);

// Plays every planned run on up to `workers` processes; each run's fields are filled in. False
// with why when a worker could not be started or died.
bool PlayCrowd(const std::string& contentDir, int frameRate, int workers, std::vector<CrowdRun>& runs,
               std::string& error);

// One band's figures on one scene.
struct BandFigures {
    int players = 0, wins = 0;
    double winSeconds = 0;  // mean time to win (0 without a win)
    int water = 0, obstacle = 0, caught = 0, other = 0;
    double WinShare() const { return players ? static_cast<double>(wins) / players : 0; }
};
BandFigures Tally(const std::vector<CrowdRun>& runs, int scene, int band);

}  // namespace app
