// The twelve shipped levels played through, in-process and headless: the built-in player wins
// each of them (over a few seeds, so the variant obstacles and the player's timing change), and a
// careless player who holds all the way and never steers loses each of them.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/LevelRun.h"

namespace {

namespace fs = std::filesystem;

// The first end-of-level screen of a run of `level`, or "" when none came within `seconds`.
std::string FirstEndScreen(int level, std::uint64_t seed, bool autoplay, double seconds = 90) {
    app::LevelRunRequest request;
    request.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string();
    request.scene = level;
    request.seed = seed;
    request.player = autoplay ? app::Player::BuiltIn : app::Player::Careless;
    request.limitSeconds = seconds;
    const app::LevelRunResult r = app::PlayLevel(request);
    switch (r.end) {
        case app::LevelRunResult::End::Won:
            return "GameCompleted";
        case app::LevelRunResult::End::Lost:
            return "GameLost";
        case app::LevelRunResult::End::TimedOut:
            return "";
        case app::LevelRunResult::End::Failed:
            break;
    }
    return "cannot open: " + r.error;
}

constexpr int kLevels = 12;  // build indices 1 to 12

TEST(LevelsPlay, TheBuiltInPlayerWinsEveryLevel) {
    for (int level = 1; level <= kLevels; ++level)
        for (std::uint64_t seed : {1u, 2u, 3u})
            EXPECT_EQ(FirstEndScreen(level, seed, true), "GameCompleted")
                << "level " << level << ", seed " << seed;
}

TEST(LevelsPlay, ACarelessPlayerLosesEveryLevel) {
    for (int level = 1; level <= kLevels; ++level)
        EXPECT_EQ(FirstEndScreen(level, 1, false), "GameLost") << "level " << level;
}

}  // namespace
