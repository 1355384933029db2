// Headless speed of the whole program: `rebound --headless --autoplay --seed 1 --scene N
// --seconds 30` as a process (start, content check, load, play, exit), for every level. The counter
// times_real_time is 30 s of game time over the wall time of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_HeadlessProcess(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-process").string();
    const std::string command = std::string("'") + REBOUND_BINARY +
                                "' --headless --autoplay --seed 1 --scene " + std::to_string(state.range(0)) +
                                " --seconds 30 --data-dir '" + data + "' > /dev/null 2>&1";
    double wall = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = std::system(command.c_str());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) {
            state.SkipWithError("rebound failed");
            return;
        }
        wall += s;
        state.SetIterationTime(s);
    }
    state.counters["times_real_time"] = 30.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessProcess)
    ->ArgName("scene")
    ->DenseRange(1, 6)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
