// A player who leaves the game (the window loses focus, the page is hidden, the context is lost)
// finds it paused with the panel open, on level 1 played headless by an input script: nothing
// moves from the frame they left until RESUME; leaving on the menu changes nothing.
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

std::vector<nlohmann::json> Play(const std::string& script) {
    const fs::path dir = fs::temp_directory_path() / ("rebound-leave-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    const std::string cmd = std::string(REBOUND_BINARY) + " --headless --scene 1 --seed 3 --seconds 9" +
                            " --data-dir " + (dir / "data").string() + " --input " + (dir / "input.txt").string() +
                            " --trace " + (dir / "trace.jsonl").string() +
                            " --snapshot Ball --snapshot-every 0.05 > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<nlohmann::json> events;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    fs::remove_all(dir);
    return events;
}

double FirstShown(const std::vector<nlohmann::json>& events, const std::string& screen) {
    for (const auto& e : events)
        if (e["event"] == "screen" && e["name"] == screen && e["shown"] == true) return e["t"];
    return -1;
}

}  // namespace

double Time(const std::vector<nlohmann::json>& events, const std::string& event, const std::string& name) {
    for (const auto& e : events)
        if (e["event"] == event && e.value("name", "") == name) return e["t"];
    return -1;
}

TEST(Leave, APlayerWhoLeavesFindsTheGamePausedAndNothingMovesUntilResume) {
    const auto events = Play(
        "1.0 tap StartButton\n"
        "1.2 press 270 300\n"
        "3.0 leave\n"
        "6.0 tap ResumeButton\n"
        "6.5 press 270 300\n");
    const double panel = FirstShown(events, "PausePanel");
    ASSERT_GT(panel, 2.9) << "the pause panel opens in the frame the player leaves";
    EXPECT_LT(panel, 3.05);
    const double resumed = Time(events, "button", "ResumeButton");
    ASSERT_GT(resumed, 0);
    // Game time stood still from the frame after leaving: not even the tenth of a second that a
    // pause by the button takes.
    EXPECT_NEAR(resumed, panel, 1e-6);
    double zLeft = 0, zEnd = 0;
    for (const auto& e : events) {
        if (e["event"] != "snapshot") continue;
        if (e["t"] <= panel) zLeft = e["position"][2];
        zEnd = e["position"][2];
    }
    EXPECT_GT(zLeft, 3) << "the ball was driven before the player left";
    EXPECT_GT(zEnd, zLeft + 3) << "after RESUME and a new press the ball is driven again";
}

TEST(Leave, LeavingOnTheMenuChangesNothing) {
    const auto events = Play(
        "1.0 leave\n"
        "2.0 tap StartButton\n"
        "2.2 press 270 300\n");
    EXPECT_LT(FirstShown(events, "PausePanel"), 0) << "no pause panel before the game started";
    double zEnd = 0;
    for (const auto& e : events)
        if (e["event"] == "snapshot") zEnd = e["position"][2];
    EXPECT_GT(zEnd, 5) << "the game plays on";
}
