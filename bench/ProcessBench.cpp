// Headless speed of the whole program: `rebound --headless --autoplay --seed 1 --scene N
// --seconds 30` as a process (start, content check, load, play, exit), for every level. The counter
// times_real_time is 30 s of game time over the wall time of the run. BM_HeadlessStartup times the
// same process without a frame, as a first launch (no record of a passed content check: the whole
// check runs) and as every later one (the record kept in the data folder). BM_StartToFirstFrame
// times a process from its start to the first frame drawn and written (a screenshot of level 1 at
// 0 s, offscreen GL, then the exit), also first and later launches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RunProcess.h"

namespace {

using bench::RunQuiet;

// Runs `rebound ARGS --data-dir D` once an iteration, with D emptied first unless `keepData` (then
// one untimed run fills it); the total wall time, or a negative value when a run failed.
double TimeProcess(benchmark::State& state, std::vector<std::string> args, bool keepData) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-process").string();
    args.insert(args.begin(), REBOUND_BINARY);
    args.insert(args.end(), {"--data-dir", data});
    std::filesystem::remove_all(data);
    if (keepData && RunQuiet(args) != 0) {
        state.SkipWithError("rebound failed");
        return -1;
    }
    double wall = 0;
    for (auto _ : state) {
        if (!keepData) std::filesystem::remove_all(data);
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = RunQuiet(args);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) {
            state.SkipWithError("rebound failed");
            return -1;
        }
        wall += s;
        state.SetIterationTime(s);
    }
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

// From the process's start to its first frame drawn, read back and written as a PNG (and the exit).
void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string png =
        (std::filesystem::temp_directory_path() / "rebound-bench-first-frame.png").string();
    TimeProcess(state, {"--headless", "--seed", "1", "--scene", "1", "--screenshot", png, "--at", "0"},
                state.range(0) != 0);
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("recorded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
