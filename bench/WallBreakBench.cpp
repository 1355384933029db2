// BM_WallBreakFrame: a shipped level with breakable walls played headless by the built-in player
// for 30 s of game time; each frame is timed. Counters: the median frame, the dearest frame among
// those from a wall's break to a second after it (its fragments flying, landing and settling), and
// their ratio (break_over_median), from the least disturbed run (the fastest whole run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/BenchSession.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Fracture.h"

namespace {

namespace fs = std::filesystem;

void BM_WallBreakFrame(benchmark::State& state) {
    constexpr int kFrames = 30 * 60;
    constexpr int kAfterBreak = 60;
    double bestMedian = 0, bestBreak = 0, bestRatio = 0, bestTotal = 1e18;
    int breaks = 0;
    for (auto _ : state) {
        app::Session s;
        const std::string data = (fs::temp_directory_path() / "rebound-bench-break-data").string();
        fs::remove_all(data);
        if (!bench::OpenSession(state, bench::SessionOptions(static_cast<int>(state.range(0)), data, true),
                                s))
            return;
        s.world->Frame(1.0 / 60.0);  // the load
        std::vector<rb::Ref<rb::Fracture>> walls;
        for (const auto& o : s.world->objects())
            if (auto* f = o->GetComponent<rb::Fracture>()) walls.emplace_back(f);
        std::vector<bool> broken(walls.size(), false);
        std::vector<double> times;
        times.reserve(kFrames);
        std::vector<int> breakFrames;
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            s.world->Frame(1.0 / 60.0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            times.push_back(ms);
            total += ms;
            for (std::size_t w = 0; w < walls.size(); ++w) {
                const rb::Fracture* wall = walls[w].Get();
                if (wall && !broken[w] && wall->isPrepared()) {
                    broken[w] = true;
                    breakFrames.push_back(f);
                }
            }
        }
        state.SetIterationTime(total / 1000.0);
        if (breakFrames.empty()) {
            state.SkipWithError("no wall broke in 30 s");
            return;
        }
        double worst = 0;
        for (int b : breakFrames)
            for (int f = b; f < std::min(kFrames, b + kAfterBreak); ++f) worst = std::max(worst, times[f]);
        std::vector<double> sorted = times;
        std::nth_element(sorted.begin(), sorted.begin() + kFrames / 2, sorted.end());
        const double median = sorted[kFrames / 2];
        if (total < bestTotal) {
            bestTotal = total;
            bestRatio = worst / median;
            bestMedian = median;
            bestBreak = worst;
        }
        breaks = static_cast<int>(breakFrames.size());
    }
    state.counters["median_frame_ms"] = bestMedian;
    state.counters["break_frame_ms"] = bestBreak;
    state.counters["break_over_median"] = bestRatio;
    state.counters["walls_broken"] = breaks;
}
BENCHMARK(BM_WallBreakFrame)
    ->ArgName("level")
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
