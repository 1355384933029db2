// The twelve shipped levels played through, in-process and headless: the built-in player wins
// each of them (over a few seeds, so the variant obstacles and the player's timing change), and a
// careless player who holds all the way and never steers loses each of them.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

// The first end-of-level screen of a run of `level`, or "" when none came within `seconds`.
std::string FirstEndScreen(int level, std::uint64_t seed, bool autoplay, double seconds = 90) {
    const fs::path dir = fs::temp_directory_path() / ("rebound-levels-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(level) + "-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir);
    app::Options o;
    o.headless = true;
    o.scene = level;
    o.seed = seed;
    o.autoplay = autoplay;
    o.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string();
    o.dataDir = (dir / "data").string();
    if (!autoplay) {
        std::ofstream(dir / "input.txt") << "0.5 press 270 300\n";
        o.inputFile = (dir / "input.txt").string();
    }
    std::string screen, error;
    {
        app::Session s;
        if (app::OpenSession(o, s, error) != 0) return "cannot open: " + error;
        s.world->trace().SetListener([&](const nlohmann::json& e) {
            if (screen.empty() && e["event"] == "screen" && e["shown"] == true &&
                (e["name"] == "GameCompleted" || e["name"] == "GameLost"))
                screen = e["name"];
        });
        while (screen.empty() && s.world->time().time() < seconds) s.world->Frame(1.0 / 60);
    }
    fs::remove_all(dir);
    return screen;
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
