// The whole loop headless with the built-in player: boot, then every level in a row and on from a
// random re-entry, each through the menu, the start, the result screen and the continue; the
// analytics file holds every report; a second run of the program resumes where the boot step says.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

int RunRebound(const fs::path& dir, const std::string& args, const char* trace) {
    const std::string cmd = std::string(REBOUND_BINARY) + " --headless --seed 7 --data-dir " +
                            (dir / "data").string() + " --trace " + (dir / trace).string() + " " + args +
                            " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The number of level scenes (named levelNN) in the build; they follow the boot scene.
int LevelCount() {
    std::ifstream in(fs::path(REBOUND_SOURCE_DIR) / "content/build.json");
    const auto build = nlohmann::json::parse(in);
    int n = 0;
    for (const auto& scene : build["scenes"])
        n += fs::path(scene.get<std::string>()).stem().string().rfind("level", 0) == 0;
    return n;
}

TEST(LevelLoop, EveryLevelInARowThenOnFromARandomReEntryThenARestartResumes) {
    const int count = LevelCount();
    ASSERT_GE(count, 6);
    const fs::path dir = fs::temp_directory_path() / ("rebound-loop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // About 50 s of game time a level with its menu and end screen: every level, the re-entry
    // level and the one after it.
    ASSERT_EQ(RunRebound(dir, "--autoplay --seconds " + std::to_string(55 * (count + 2)), "first.jsonl"), 0);
    const auto events = ReadLines(dir / "first.jsonl");

    // Each play: the level's load, the menu, the start, a result screen, the continue. The step
    // expected next is looked for in order; a play ends at the continue.
    enum Step { Load, Menu, Start, Result, Continue };
    Step next = Load;
    int plays = 0, wins = 0, highest = 0;
    std::vector<int> levels;
    for (const auto& e : events) {
        const std::string ev = e["event"];
        if (ev == "scene_loaded" && e["index"] != 0) {
            EXPECT_EQ(next, Load) << "a load before the continue at t " << e["t"];
            levels.push_back(e["index"]);
            highest = std::max(highest, static_cast<int>(e["index"]));
            next = Menu;
        } else if (next == Menu && ev == "screen" && e["name"] == "MainMenu" && e["shown"] == true) {
            next = Start;
        } else if (next == Start && ev == "button" && e["name"] == "StartButton") {
            next = Result;
        } else if (next == Result && ev == "screen" && e["shown"] == true &&
                   (e["name"] == "GameCompleted" || e["name"] == "GameLost")) {
            wins += e["name"] == "GameCompleted";
            next = Continue;
        } else if (next == Continue && ev == "button" && e["name"] == "ContinueButton") {
            ++plays;
            next = Load;
        }
    }
    ASSERT_GE(plays, count + 1) << "levels loaded: " << levels.size();
    ASSERT_GE(levels.size(), static_cast<std::size_t>(count + 2));
    EXPECT_EQ(wins, plays) << "the built-in player wins every level";
    // In order to the last level, then on from a random re-entry among levels 2 to the last, and in
    // order again (a re-entry at the last level is followed by another pick).
    const auto at = [&](int i) { return levels[static_cast<std::size_t>(i)]; };
    for (int i = 0; i < count; ++i) EXPECT_EQ(at(i), i + 1);
    EXPECT_GE(at(count), 2);
    EXPECT_LE(at(count), count);
    if (at(count) < count) {
        EXPECT_EQ(at(count + 1), at(count) + 1);
    }

    // The analytics file: the boot's load, then two starts and a finish for each play.
    const auto reports = ReadLines(dir / "data/analytics.jsonl");
    int started = 0, finished = 0;
    for (const auto& r : reports) {
        started += r["name"] == "level_started";
        finished += r["name"] == "level_finished";
    }
    EXPECT_EQ(finished, plays);
    EXPECT_GE(started, 1 + 2 * plays);
    EXPECT_LE(started, 1 + 2 * plays + 2) << "the load and the start of a play still running at the end";
    EXPECT_EQ(reports.size(), static_cast<std::size_t>(started + finished)) << "only the two events";
    // Each start names the level played (its build index), the boot's load "0": the load and the
    // start of every play name the level loaded, so a funnel reads by level.
    std::vector<std::string> named;
    for (const auto& r : reports)
        if (r["name"] == "level_started") named.push_back(r["level"]);
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(named[0], "0");
    for (std::size_t i = 1; i < named.size(); ++i) {
        const std::size_t play = (i - 1) / 2;
        ASSERT_LT(play, levels.size());
        EXPECT_EQ(named[i], std::to_string(levels[play])) << "start " << i;
    }

    // A second run of the program resumes at the highest level ever loaded: the boot scene knows
    // every shipped level, so progress past level 6 is kept too.
    ASSERT_EQ(RunRebound(dir, "--seconds 2", "second.jsonl"), 0);
    std::vector<int> loads;
    for (const auto& e : ReadLines(dir / "second.jsonl"))
        if (e["event"] == "scene_loaded") loads.push_back(e["index"]);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0], 0);
    EXPECT_EQ(highest, count);
    EXPECT_EQ(loads[1], highest);
    fs::remove_all(dir);
}

}  // namespace
