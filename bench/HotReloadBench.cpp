// What the hot reload costs the frames of a level that plays, at a window's pace (60 frames a
// second; a frame that overruns its slot loses the slots it overran, as with a display's refresh):
//   BM_HotReloadBesideManyFiles: frames in 10 s with 100,000 more `.json` files in the content
//     folder than the shipped ones (600 is every slot);
//   BM_HotReloadBigLevel: the longest frame in the 5 s after a 50 MB level file is written (the
//     shipped level 1 and 50 MB of white space), and whether it was reloaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/HotReload.h"
#include "bench/BenchSession.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Scratch {
    fs::path dir;
    explicit Scratch(int extraFiles) {
        dir = fs::temp_directory_path() / "rebound-bench-hotreload";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
        fs::create_directories(dir / "content/extra");
        for (int i = 0; i < extraFiles; ++i)
            std::ofstream(dir / "content/extra" / ("note" + std::to_string(i) + ".json")) << "{}\n";
    }
    ~Scratch() { fs::remove_all(dir); }
};

// Plays `seconds` of real time at 60 frames a second; the frames played and the longest one (ms).
std::pair<int, double> PlayPaced(rb::World& w, double seconds) {
    const auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    int frames = 0;
    double longest = 0;
    while (Clock::now() < end) {
        const auto t0 = Clock::now();
        w.input().state().pointerHeld = true;
        w.Frame(1.0 / 60);
        ++frames;
        const auto t1 = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(t1 - t0).count());
        next += slot;
        while (next < t1) next += slot;  // the slots it overran are lost
        std::this_thread::sleep_until(next);
    }
    return {frames, longest};
}

bool Open(app::Session& s, const Scratch& scratch, benchmark::State& state) {
    auto o =
        bench::SessionOptions(1, (scratch.dir / "data").string(), false, (scratch.dir / "content").string());
    if (!bench::OpenSession(state, o, s)) return false;
    s.world->AddSystem(std::make_unique<app::HotReload>(s.content, s.registries));
    s.world->Frame(1.0 / 60);  // the load
    return true;
}

void BM_HotReloadBesideManyFiles(benchmark::State& state) {
    const Scratch scratch(static_cast<int>(state.range(0)));
    int frames = 0;
    double longest = 0;
    for (auto _ : state) {
        app::Session s;
        if (!Open(s, scratch, state)) return;
        const auto t0 = Clock::now();
        std::tie(frames, longest) = PlayPaced(*s.world, 10);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["frames_in_10s"] = frames;
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_HotReloadBesideManyFiles)
    ->ArgName("extra_files")
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_HotReloadBigLevel(benchmark::State& state) {
    const Scratch scratch(0);
    const fs::path level = scratch.dir / "content/scenes/level01.json";
    std::string text;
    {
        std::ifstream in(level, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto at = text.find('{') + 1;
    text.insert(at, std::string(static_cast<std::size_t>(state.range(0)) << 20, ' '));
    int frames = 0;
    double longest = 0;
    int reloads = 0;
    for (auto _ : state) {
        app::Session s;
        if (!Open(s, scratch, state)) return;
        s.world->trace().SetListener([&](const nlohmann::json& e) {
            if (e["event"] == "scene_loaded" && e["index"] == 1) ++reloads;
        });
        PlayPaced(*s.world, 0.5);
        reloads = 0;
        std::ofstream(level, std::ios::binary | std::ios::trunc) << text;
        const auto t0 = Clock::now();
        std::tie(frames, longest) = PlayPaced(*s.world, 5);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        s.world->trace().SetListener(nullptr);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_in_5s"] = frames;
    state.counters["reloaded"] = reloads;
}
BENCHMARK(BM_HotReloadBigLevel)
    ->ArgName("MiB")
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
