// Golden traces: each level's short input script replayed by the program, twice, in two
// processes, gives the trace checked in beside it byte for byte. A difference is either a fault
// or a change made on purpose, in which case scripts/golden --rewrite writes the new traces and
// the diff is reviewed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(REBOUND_SOURCE_DIR) / "tests/golden";

// A file that can't be opened gives an empty list, not an error, so callers check for emptiness
// themselves.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The same command line as scripts/golden.
std::vector<std::string> Replay(const std::string& level, int run) {
    // The process id, level and run number keep replays apart, so neither a parallel test process
    // nor the second run shares a data directory with another.
    const fs::path dir = fs::temp_directory_path() / ("rebound-golden-" + std::to_string(::getpid()) + "-" +
                                                      level + "-" + std::to_string(run));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Drops the five letters of "level" and reads the rest as the scene index: "level05" gives 5.
    // A golden script's name must therefore be "level" plus digits that match the scene's place in
    // the build list; stoi throws if no digits follow.
    const int index = std::stoi(level.substr(5));
    const std::string cmd = std::string(REBOUND_BINARY) + " --headless --scene " + std::to_string(index) +
                            " --seed 1 --seconds 12 --input " + (kGolden / (level + ".input")).string() +
                            " --data-dir " + (dir / "data").string() +
                            " --snapshot Ball --snapshot-every 0.5 --trace " + (dir / "t.jsonl").string() +
                            " > /dev/null 2>&1";
    // system() returns a wait status, so a normal exit is checked before its code is read. A
    // failed run still goes on to the comparison, where a missing trace reads as no lines.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    auto lines = Lines(dir / "t.jsonl");
    fs::remove_all(dir);
    return lines;
}

TEST(GoldenTrace, EveryLevelHasAGoldenRun) {
    std::ifstream in(fs::path(REBOUND_SOURCE_DIR) / "content/build.json");
    const auto build = nlohmann::json::parse(in);
    for (const auto& scene : build["scenes"]) {
        const std::string name = fs::path(scene.get<std::string>()).stem().string();
        // rfind from position 0 can match only at the start, so this skips scenes whose names
        // don't begin with "level".
        if (name.rfind("level", 0) != 0) continue;
        EXPECT_TRUE(fs::exists(kGolden / (name + ".input"))) << name << " has no golden input script";
        EXPECT_TRUE(fs::exists(kGolden / (name + ".golden.jsonl"))) << name << " has no golden trace";
    }
}

TEST(GoldenTrace, EachReplayMatchesItsCheckedInTrace) {
    // Directory order is unspecified; the set replays the levels in name order.
    std::set<std::string> levels;
    for (const auto& e : fs::directory_iterator(kGolden))
        if (e.path().extension() == ".input") levels.insert(e.path().stem().string());
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        const auto golden = Lines(kGolden / (level + ".golden.jsonl"));
        // Without this, an empty golden file would match a replay that wrote nothing.
        ASSERT_FALSE(golden.empty()) << level;
        for (int run = 1; run <= 2; ++run) {
            const auto got = Replay(level, run);
            std::size_t i = 0;
            while (i < golden.size() && i < got.size() && golden[i] == got[i]) ++i;
            EXPECT_TRUE(i == golden.size() && i == got.size())
                << level << " (run " << run << ") differs from its golden trace at line " << i + 1
                << ":\n  golden: " << (i < golden.size() ? golden[i] : "<end>")
                << "\n  now:    " << (i < got.size() ? got[i] : "<end>")
                << "\nif the change is meant, rewrite with scripts/golden --rewrite and review the diff";
        }
    }
}

}  // namespace
