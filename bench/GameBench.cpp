// Headless simulation speed of level 1 played by the built-in player: how many seconds of game
// time one second of wall time runs (the counter sim_seconds_per_second).
#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"

#include <filesystem>
#include <string>

#include "app/App.h"

namespace {

void BM_Level1Autoplay(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-data").string();
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        app::Session s;
        if (!bench::OpenSession(state, bench::SessionOptions(1, data, true), s)) return;
        state.ResumeTiming();
        const int frames = static_cast<int>(state.range(0) * 60);
        for (int f = 0; f < frames; ++f) s.world->Frame(1.0 / 60.0);
        simulated += frames / 60.0;
        state.PauseTiming();
        s.world.reset();
        s.content.reset();
        state.ResumeTiming();
    }
    state.counters["sim_seconds_per_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level1Autoplay)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
