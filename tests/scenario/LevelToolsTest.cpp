// The level makers' tools run as a person runs them: check-levels plays every shipped level with
// the built-in and the careless player and passes; map draws a level to a PNG; bad arguments are
// refused with exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    const Result r = Rebound("check-levels --seeds 1");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("every level completed"), std::string::npos) << r.output;
    for (int n = 1; n <= 12; ++n) {
        const std::string level = (n < 10 ? "level0" : "level") + std::to_string(n);
        EXPECT_NE(r.output.find(level), std::string::npos) << level << "\n" << r.output;
    }
    EXPECT_EQ(r.output.find("problem"), std::string::npos) << r.output;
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
