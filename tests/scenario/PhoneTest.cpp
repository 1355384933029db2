// What phones do, played on level 1 headless by input scripts and read from the trace: a player
// who leaves the game (the window loses focus, the page is hidden, the context is lost) finds it
// paused with the panel open, and nothing moves until RESUME; a drag across the same share of the
// screen swerves the ball the same at any pixel density and frame rate; no swerve, however wild,
// carries the ball through the side walls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> Play(const std::string& script, const std::string& options = "") {
    const fs::path dir = fs::temp_directory_path() / ("rebound-leave-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    const std::string cmd = std::string(REBOUND_BINARY) + " --headless --scene 1 --seed 3 --seconds 9 " +
                            options + " --data-dir " + (dir / "data").string() + " --input " +
                            (dir / "input.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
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

namespace {

// The ball's sideways place at each snapshot.
std::vector<double> Xs(const std::vector<nlohmann::json>& events) {
    std::vector<double> x;
    for (const auto& e : events)
        if (e["event"] == "snapshot") x.push_back(e["position"][0]);
    return x;
}

// Start, hold, one drag of 13% of the screen's width to the right over half a second, let go.
// Coordinates are a share of the screen, times its width.
std::string DragScript(int width) {
    const auto px = [&](double share) { return std::to_string(static_cast<int>(share * width)); };
    const std::string y = px(0.3);
    return "1.0 tap StartButton\n"
           "1.2 press " +
           px(0.5) + " " + y +
           "\n"
           "3.0 drag " +
           px(0.5) + " " + y + " " + px(0.63) + " " + y +
           " 0.5\n"
           "4.0 release\n";
}

}  // namespace

TEST(Swerve, TheSameShareOfTheScreenSwervesTheSameAtAnyDensityAndFrameRate) {
    const double reference = Xs(Play(DragScript(540))).back();
    ASSERT_GT(reference, 0.3) << "the drag swerves the ball to the right";
    const struct {
        const char* what;
        int width;
        int frameRate;
    } cases[] = {{"1080x1920 (twice the density)", 1080, 60},
                 {"1620x2880 (three times)", 1620, 60},
                 {"30 frames a second", 540, 30},
                 {"120 frames a second", 540, 120},
                 {"20 frames a second", 540, 20},
                 {"10 frames a second (the game slows)", 540, 10}};
    for (const auto& c : cases) {
        const std::string options = "--window " + std::to_string(c.width) + "x" +
                                    std::to_string(c.width * 16 / 9) + " --frame-rate " +
                                    std::to_string(c.frameRate) + " --seconds 12";
        const double x = Xs(Play(DragScript(c.width), options)).back();
        EXPECT_NEAR(x, reference, 0.15 * reference) << c.what;
    }
}

TEST(Swerve, NoDragCarriesTheBallThroughASideWallAtAnyFrameRate) {
    // Whole-width swipes to the right, each within a hundredth of a second, each a new touch.
    // At 5 frames a second game time runs at a quarter of real time: the menu comes 2 s in.
    std::string script = "2.5 tap StartButton\n";
    for (int i = 0; i < 8; ++i) {
        const double t = 3.0 + 1.0 * i;
        script += std::to_string(t) + " press 0 300\n" + std::to_string(t + 0.4) +
                  " drag 0 300 540 300 0.01\n" + std::to_string(t + 0.8) + " release\n";
    }
    for (int rate : {5, 20, 60, 120}) {
        const auto x = Xs(Play(script, "--frame-rate " + std::to_string(rate) + " --seconds 14"));
        ASSERT_FALSE(x.empty());
        double widest = 0;
        for (double v : x) widest = std::max(widest, std::abs(v));
        // The invisible walls are 1 thick, their inner faces 3.5 from the middle; the ball's radius
        // is 0.5. A step may press the ball into a wall (its centre never past the wall's middle),
        // and the wall pushes it back onto the track.
        EXPECT_LT(widest, 4.0) << rate << " frames a second";
        EXPECT_LT(std::abs(x.back()), 3.05) << rate << " frames a second: the ball ends on the track";
        EXPECT_GT(widest, 2.5) << rate << " frames a second: the swipes take the ball to the wall";
    }
}
