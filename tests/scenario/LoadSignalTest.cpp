// A signal during a long load ends the run at once, as it does in play: the load is abandoned,
// the progress kept, the trace closed, the exit code 128 + the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/scenario/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The most objects a scene may hold: boxes on a floor, each a body touching its neighbours. Its
// load takes seconds, far longer than the signal takes to arrive.
void WriteBigLevel(const fs::path& content) {
    fs::create_directories(content / "scenes");
    std::ofstream(content / "build.json") << R"({"scenes": ["scenes/boxes.json"]})";
    const int boxes = 99999, side = static_cast<int>(std::ceil(std::sqrt(boxes)));
    std::ofstream scene(content / "scenes/boxes.json");
    scene << R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [400, 1, 400],
        "components": [{"type": "BoxCollider"}]})";
    for (int i = 0; i < boxes; ++i)
        scene << R"(, {"name": "Box", "position": [)" << i % side - side / 2 << ", 0.5, "
              << i / side - side / 2
              << R"(], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
    scene << "]}";
}

TEST(LoadSignal, ASignalDuringALongLoadEndsTheRunKeepingWhatWasSaved) {
    const fs::path dir = fs::temp_directory_path() / ("rebound-load-signal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    WriteBigLevel(dir / "content");
    const fs::path data = dir / "data", trace = dir / "trace.jsonl", log = dir / "log.txt";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"HighestIndex": 6})";

    for (const int signal : {SIGTERM, SIGINT}) {
        fs::remove(trace);
        program::Background run({"--headless", "--content", (dir / "content").string(), "--data-dir",
                                 data.string(), "--seconds", "100000", "--trace", trace.string()},
                                log.string());
        // The world is up and the load is under way once the run has started.
        program::Within(60, [&] { return ReadFile(trace).find("\"run_started\"") != std::string::npos; });
        ASSERT_EQ(::kill(run.pid(), signal), 0);
        const int code = run.Wait(120);
        ASSERT_TRUE(run.exited()) << ReadFile(log);
        EXPECT_EQ(code, 128 + signal) << ReadFile(log);

        // Abandoned mid-load: the scene was never announced, the trace is whole and closed.
        std::vector<std::string> events;
        std::istringstream lines(ReadFile(trace));
        for (std::string line; std::getline(lines, line);) {
            const auto e = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(e.is_discarded()) << line;
            events.push_back(e.value("event", ""));
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "scene_loaded"), 0) << "the load ran to its end";
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "run_stopped");
        EXPECT_EQ(events.back(), "run_ended");
        EXPECT_NE(ReadFile(data / "settings.json").find("\"HighestIndex\": 6"), std::string::npos);
    }
    fs::remove_all(dir);
}

}  // namespace
