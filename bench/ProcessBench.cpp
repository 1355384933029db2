// Headless speed of the whole program: `rebound --headless --autoplay --seed 1 --scene N
// --seconds 30` as a process (start, content check, load, play, exit), for every level. The counter
// times_real_time is 30 s of game time over the wall time of the run. BM_HeadlessStartup times the
// same process without a frame, as a first launch (no record of a passed content check: the whole
// check runs) and as every later one (the record kept in the data folder). BM_StartToFirstFrame
// times a process from its spawn to the moment its first frame of level 1 is drawn, read back and
// written as a PNG (a screenshot at 0 s: the program prints its line once the file is written),
// offscreen or in a window (window:1, under xvfb-run), first and later launches; the exit after it
// (with the rest of the content check on a first launch) is not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RunProcess.h"

namespace {

using bench::RunQuiet;

// Runs `rebound ARGS --data-dir D` once an iteration, with D emptied first unless `keepData` (then
// one untimed run fills it); the total wall time, or a negative value when a run failed. With a
// `line`, a run is timed to the first line of its output that starts with it. The Time column is
// the mean of the runs; the counter median_ms their median.
double TimeProcess(benchmark::State& state, std::vector<std::string> args, bool keepData,
                   const std::string& line = "") {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-process").string();
    args.insert(args.begin(), REBOUND_BINARY);
    args.insert(args.end(), {"--data-dir", data});
    std::filesystem::remove_all(data);
    if (keepData && RunQuiet(args) != 0) {
        state.SkipWithError("rebound failed");
        return -1;
    }
    double wall = 0;
    std::vector<double> runs;
    for (auto _ : state) {
        if (!keepData) std::filesystem::remove_all(data);
        double s = -1;
        int rc = 0;
        if (line.empty()) {
            const auto t0 = std::chrono::steady_clock::now();
            rc = RunQuiet(args);
            s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } else {
            rc = bench::RunUntilLine(args, line, s);
            if (rc == 0 && s < 0) {
                state.SkipWithError(("rebound never printed \"" + line + "\"").c_str());
                return -1;
            }
        }
        if (rc != 0) {
            state.SkipWithError("rebound failed");
            return -1;
        }
        wall += s;
        runs.push_back(s);
        state.SetIterationTime(s);
    }
    std::sort(runs.begin(), runs.end());
    const std::size_t n = runs.size();
    if (n > 0) state.counters["median_ms"] = 500.0 * (runs[(n - 1) / 2] + runs[n / 2]);
    return wall;
}

// `rebound --headless --autoplay --seed 1 --scene N --seconds S`.
double TimeRuns(benchmark::State& state, int scene, const char* seconds, bool keepData = false) {
    return TimeProcess(
        state,
        {"--headless", "--autoplay", "--seed", "1", "--scene", std::to_string(scene), "--seconds", seconds},
        keepData);
}

void BM_HeadlessProcess(benchmark::State& state) {
    const double wall = TimeRuns(state, static_cast<int>(state.range(0)), "30");
    if (wall > 0) state.counters["times_real_time"] = 30.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessProcess)
    ->ArgName("scene")
    ->DenseRange(1, 12)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The start-up alone: the same process with no frame (start, content check, world and systems,
// exit), the part of BM_HeadlessProcess that does not play.
void BM_HeadlessStartup(benchmark::State& state) {
    TimeRuns(state, 1, "0", state.range(0) != 0);
}
BENCHMARK(BM_HeadlessStartup)
    ->ArgName("recorded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From the process's start to its first frame drawn, read back and written as a PNG.
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool window = state.range(1) != 0;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the window");
        return;
    }
    const std::string png =
        (std::filesystem::temp_directory_path() / "rebound-bench-first-frame.png").string();
    std::vector<std::string> args{"--seed", "1", "--scene", "1", "--screenshot", png, "--at", "0"};
    if (!window) args.insert(args.begin(), "--headless");
    TimeProcess(state, args, state.range(0) != 0, "screenshot at ");
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"recorded", "window"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
