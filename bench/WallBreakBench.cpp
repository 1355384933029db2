// BM_WallBreakFrame: a shipped level with breakable walls played headless by the built-in player
// for 30 s of game time; each frame is timed. The runs are alike (one seed), so each frame is taken
// at its fastest over the runs, which leaves out what the machine's other work added to a frame.
// Counters: the median frame, the dearest frame among those from a wall's break to a second after
// it (its fragments flying, landing and settling), their ratio (break_over_median), the frame of
// the break itself and the dearest after it (break_itself_ms, after_break_ms), and the mean of the
// frames in that second after it (after_break_mean_ms).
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
    std::vector<double> fastest(kFrames, 1e18);
    std::vector<int> breakFrames;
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
        breakFrames.clear();
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            s.world->Frame(1.0 / 60.0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            fastest[static_cast<std::size_t>(f)] = std::min(fastest[static_cast<std::size_t>(f)], ms);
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
    }
    if (breakFrames.empty()) return;
    double itself = 0, after = 0, afterSum = 0;
    int afterFrames = 0;
    for (int b : breakFrames) {
        itself = std::max(itself, fastest[static_cast<std::size_t>(b)]);
        for (int f = b + 1; f < std::min(kFrames, b + kAfterBreak); ++f) {
            after = std::max(after, fastest[static_cast<std::size_t>(f)]);
            afterSum += fastest[static_cast<std::size_t>(f)];
            ++afterFrames;
        }
    }
    const double worst = std::max(itself, after);
    std::vector<double> sorted = fastest;
    std::nth_element(sorted.begin(), sorted.begin() + kFrames / 2, sorted.end());
    const double median = sorted[kFrames / 2];
    state.counters["median_frame_ms"] = median;
    state.counters["break_frame_ms"] = worst;
    state.counters["break_over_median"] = worst / median;
    state.counters["break_itself_ms"] = itself;
    state.counters["after_break_ms"] = after;
    state.counters["after_break_mean_ms"] = afterFrames > 0 ? afterSum / afterFrames : 0.0;
    state.counters["walls_broken"] = static_cast<double>(breakFrames.size());
}
BENCHMARK(BM_WallBreakFrame)
    ->ArgName("level")
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
