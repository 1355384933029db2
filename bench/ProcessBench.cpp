// Headless speed of the whole program: `rebound --headless --autoplay --seed 1 --scene N
// --seconds 30` as a process (start, content check, load, play, exit), for every level. The counter
// times_real_time is 30 s of game time over the wall time of the run. BM_HeadlessStartup times the
// same process without a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RunProcess.h"

namespace {

using bench::RunQuiet;

// Runs `rebound --headless --autoplay --seed 1 --scene N --seconds S` once an iteration; the total
// wall time, or a negative value when a run failed.
double TimeRuns(benchmark::State& state, int scene, const char* seconds) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-process").string();
    const std::vector<std::string> args = {
        REBOUND_BINARY,        "--headless", "--autoplay", "--seed",     "1", "--scene",
        std::to_string(scene), "--seconds",  seconds,      "--data-dir", data};
    double wall = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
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
    TimeRuns(state, 1, "0");
}
BENCHMARK(BM_HeadlessStartup)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
