// The level makers' tools run as a person runs them: check-levels plays every shipped level with
// the built-in and the careless player and passes; a seed varies the built-in player's run as a
// person's tries vary; map draws a level to a PNG; bad arguments are refused with exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/LevelRun.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string output;
};

Result Rebound(const std::string& args) {
    const std::string cmd = std::string(REBOUND_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(LevelTools, CheckLevelsPlaysEveryLevelAndPasses) {
    // Every seed must win: a level lost on one seed hangs on luck and is reported as a problem.
    const Result r = Rebound("check-levels --seeds 8");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("every level completed"), std::string::npos) << r.output;
    for (int n = 1; n <= 12; ++n) {
        const std::string level = (n < 10 ? "level0" : "level") + std::to_string(n);
        EXPECT_NE(r.output.find(level), std::string::npos) << level << "\n" << r.output;
    }
    EXPECT_EQ(r.output.find("problem"), std::string::npos) << r.output;
}

// The same seed plays the same run; another seed another run (when the player taps start, where
// it sways), though the level's elements are the same.
TEST(LevelTools, ASeedVariesTheBuiltInPlayersRun) {
    auto path = [](std::uint64_t seed) {
        app::LevelRunRequest req{.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string(),
                                 .scene = 1,
                                 .seed = seed,
                                 .limitSeconds = 12,
                                 .recordPath = true};
        return app::PlayLevel(req).path;
    };
    const auto first = path(1);
    ASSERT_GT(first.size(), 600u);
    EXPECT_EQ(first, path(1)) << "a seed plays one run";
    for (std::uint64_t seed : {2u, 3u}) {
        const auto other = path(seed);
        const std::size_t n = std::min(first.size(), other.size());
        float apart = 0;
        for (std::size_t i = 0; i < n; ++i) apart = std::max(apart, (first[i] - other[i]).Magnitude());
        EXPECT_GT(apart, 0.5f) << "seed " << seed << " plays the run of seed 1";
    }
}

// check-levels --frame-rate N plays its levels in frames of 1/N s of game time.
TEST(LevelTools, ALevelRunPlaysInFramesOfItsFrameRate) {
    for (const int rate : {30, 60}) {
        app::LevelRunRequest req{.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string(),
                                 .scene = 1,
                                 .limitSeconds = 3,
                                 .frameRate = rate,
                                 .recordPath = true};
        const app::LevelRunResult r = app::PlayLevel(req);
        ASSERT_EQ(r.end, app::LevelRunResult::End::TimedOut) << rate << ": " << r.error;
        EXPECT_NEAR(static_cast<double>(r.path.size()) / r.seconds, rate, 0.05 * rate) << "frames a second";
    }
}

TEST(LevelTools, MapWritesAPictureOfTheLevel) {
    const fs::path png = fs::temp_directory_path() / ("rebound-map-" + std::to_string(::getpid()) + ".png");
    const Result r = Rebound("map 2 --out " + png.string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(png), 10000u);
    fs::remove(png);
}

TEST(LevelTools, BadArgumentsAreRefused) {
    for (const char* args : {"map 2", "map --out x.png", "map 999 --out /tmp/rebound-no.png",
                             "check-levels --seeds 0", "check-levels extra"}) {
        const Result r = Rebound(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
    }
}

}  // namespace
