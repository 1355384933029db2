// Level 1 played headless by an input script, read back from the trace: the ball bounces at a
// steady height, is driven only while the screen is held, swerves with the drag, and the launch
// pad sends it through the phases of a flight.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// One snapshot of the ball: z runs along the track, y is height and x is the place across.
struct Sample {
    double t;
    double x, y, z;
};

// The program runs once for the whole suite. The tests only read the shared events, so they can
// run in any order.
class Level1 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time apart, and the removal
        // clears what an earlier process with the same id left.
        const fs::path dir = fs::temp_directory_path() / ("rebound-level1-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the program starts.
        std::ofstream(dir / "input.txt")
            << "# start, hold, let go, hold again, swerve right and back, then hold on\n"
               "0.55 tap StartButton\n"
               "0.6 press 270 300\n"
               "4.0 release\n"
               "6.0 press 270 300\n"
               "7.0 drag 270 300 370 300 1.0\n"
               "8.5 drag 370 300 270 300 1.0\n";
        const std::string cmd = std::string(REBOUND_BINARY) + " --headless --scene 1 --seed 3 --seconds 16" +
                                " --data-dir " + (dir / "data").string() + " --input " +
                                (dir / "input.txt").string() + " --trace " + (dir / "trace.jsonl").string() +
                                " --snapshot Ball --snapshot-every 0.05" + " > /dev/null 2>&1";
        // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, hence the macros below.
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) events().push_back(nlohmann::json::parse(line));
        fs::remove_all(dir);
    }
    static std::vector<nlohmann::json>& events() {
        static std::vector<nlohmann::json> e;
        return e;
    }
    // Both ends count. Snapshots come every 0.05 s, so a window of 0.2 s holds about four; front()
    // and back() need a window that holds at least one.
    static std::vector<Sample> Path(double from, double to) {
        std::vector<Sample> out;
        for (const auto& e : events())
            if (e["event"] == "snapshot" && e["t"] >= from && e["t"] <= to)
                out.push_back({e["t"], e["position"][0], e["position"][1], e["position"][2]});
        return out;
    }
    // Times may repeat, as two landing effects can play in the same frame.
    static std::vector<double> BounceTimes() {
        std::vector<double> out;
        for (const auto& e : events())
            if (e["event"] == "feedback" && e["list"] == "FXManager.FB_BallLanded") out.push_back(e["t"]);
        return out;
    }
};

TEST_F(Level1, BouncesAtASteadyHeight) {
    // The highest point between each pair of bounces, on the flat start.
    const std::vector<double> bounces = BounceTimes();
    std::vector<double> apexes;
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty list. Five bounces
    // before 6.0 give four apexes.
    for (std::size_t i = 0; i + 1 < bounces.size() && bounces[i + 1] < 6.0; ++i) {
        // Lower than any real height, so a pair of bounces with no snapshot between them fails the
        // checks below.
        double top = -1e9;
        for (const Sample& s : Path(bounces[i], bounces[i + 1])) top = std::max(top, s.y);
        apexes.push_back(top);
    }
    ASSERT_GE(apexes.size(), 4u);
    for (double a : apexes) EXPECT_NEAR(a, apexes.front(), 0.1) << "every bounce reaches the same height";
    EXPECT_GT(apexes.front(), 1.5);
}

TEST_F(Level1, MovesForwardOnlyWhileHeld) {
    const auto held = Path(1.0, 4.0);
    EXPECT_GT(held.back().z - held.front().z, 10.0) << "driven forward while held";
    const auto released = Path(4.7, 6.0);  // braking is over within about 0.7 s
    ASSERT_FALSE(released.empty());
    // Each sample is compared with the first, not with its neighbour, so a slow creep adds up and
    // is caught.
    for (const Sample& s : released) EXPECT_NEAR(s.z, released.front().z, 0.05) << "at " << s.t;
    const auto again = Path(6.0, 7.0);
    EXPECT_GT(again.back().z - again.front().z, 3.0) << "held again, it moves on";
}

TEST_F(Level1, SwervesWithTheDrag) {
    const auto before = Path(6.2, 7.0);
    for (const Sample& s : before) EXPECT_NEAR(s.x, 0.0, 0.01) << "no drag, no swerve";
    // Read before the drag back begins at 8.5.
    const double right = Path(8.2, 8.5).front().x;
    EXPECT_GT(right, 0.4) << "a drag to the right moves the ball right";
    const double back = Path(10.0, 10.2).front().x;
    // Measured against the swerve reached: from 0.5 the ball must come back below 0.2.
    EXPECT_LT(back, right - 0.3) << "and the drag back brings it back";
    // The swerve sets no speed: after the drags the ball keeps its place across.
    const auto after = Path(10.5, 12.0);
    for (const Sample& s : after) EXPECT_NEAR(s.x, after.front().x, 0.01);
}

TEST_F(Level1, TheLaunchPadRunsAFlightThroughItsPhases) {
    std::vector<std::string> phases;
    double launch = 0, hang = 0, fall = 0, end = 0;
    for (const auto& e : events())
        if (e["event"] == "flight") {
            phases.push_back(e["phase"]);
            const double t = e["t"];
            if (e["phase"] == "launch") launch = t;
            if (e["phase"] == "hang") hang = t;
            if (e["phase"] == "fall") fall = t;
            if (e["phase"] == "end") end = t;
        }
    // The exact list also proves that each phase came once, so the four times above belong to one
    // flight.
    ASSERT_EQ(phases, (std::vector<std::string>{"launch", "hang", "fall", "end"}));
    // The landing effect plays twice at the launch.
    int landings = 0;
    // A match adds 1; the tiny tolerance accepts only landings stamped with the launch's own time.
    for (double b : BounceTimes()) landings += std::fabs(b - launch) < 1e-6;
    EXPECT_EQ(landings, 2);
    // It climbs higher than a bounce, hangs still, then sinks back.
    double top = 0;
    for (const Sample& s : Path(launch, hang)) top = std::max(top, s.y);
    EXPECT_GT(top, 4.0);
    // One snapshot interval is cut from each end, to keep the last of the climb and the first of
    // the fall out.
    const auto hanging = Path(hang + 0.05, fall - 0.05);
    ASSERT_FALSE(hanging.empty());
    for (const Sample& s : hanging) EXPECT_NEAR(s.y, hanging.front().y, 0.02) << "hangs at " << s.t;
    EXPECT_GT(end, fall);
    for (const auto& e : events()) {
        // Any event naming this screen fails the test, whether it is shown or hidden.
        if (e["event"] == "screen") {
            EXPECT_NE(e["name"], "GameLost") << "nothing is lost on the way";
        }
    }
}

}  // namespace
