// One frame of the demo scene at 540 x 960: offscreen through Mesa's software GL (simulation,
// scene gathering, interface, drawing, and the wait for the rasteriser), and headless (the same
// frame without drawing) for comparison. llvmpipe rasterises on worker threads, so the CPU
// column counts the main thread only; the Time column is the whole frame. Then every level as
// played, drawn with the default settings (the main thread's CPU time), levels 1 and 10 as wall
// time with the rasteriser's threads, and the time from a window's start to its first frame.
#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"

#include "engine/content/ContentLoader.h"
#include "engine/install/Presentation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/ui/UiEffectTypes.h"

namespace {

struct Demo {
    rb::Registries registries;
    rb::World world;
    rb::ContentLoader loader{std::string(REBOUND_SOURCE_DIR) + "/content", registries};
    rb::Presentation p;
    std::string error;

    explicit Demo(bool headless, int samples = 4) {
        rb::RegisterPresentationTypes(registries);
        game::RegisterUiEffectTypes(registries);
        rb::PresentationOptions o;
        o.headless = headless;
        o.offscreen = true;
        o.audio = false;
        o.vsync = false;
        o.samples = samples;
        p = rb::InstallPresentation(world, o);
        if (!p.ok) {
            error = p.error;
            return;
        }
        rb::StagedObjects staged;
        rb::ContentError e;
        if (!loader.StageSceneFile("scenes/demo.json", staged, e)) {
            error = e.Format();
            return;
        }
        world.Adopt(std::move(staged));
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60.0);  // particles and trail at their steady state
    }
};

void BM_DemoFrameOffscreenGl(benchmark::State& state) {
    Demo demo(false, static_cast<int>(state.range(0)));
    if (!demo.error.empty()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    for (auto _ : state) {
        demo.world.Frame(1.0 / 60.0);
        demo.p.renderer->backend().Finish();
    }
}
BENCHMARK(BM_DemoFrameOffscreenGl)->ArgName("samples")->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DemoFrameHeadless(benchmark::State& state) {
    Demo demo(true);
    if (!demo.error.empty()) {
        state.SkipWithError(demo.error.c_str());
        return;
    }
    for (auto _ : state) demo.world.Frame(1.0 / 60.0);
}
BENCHMARK(BM_DemoFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- levels as played, drawn

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A level played by the built-in player for 30 s with the default settings (multisampling picked
// by the renderer), drawn offscreen at 540 x 960. Counters: the main thread's CPU time of a frame,
// its mean, 99th percentile and worst (the level's busiest moment), the worst whole frame with
// the wait for the rasteriser, and the meshes drawn in a frame (mean and most).
void BM_LevelDrawnFrame(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-drawn").string();
    std::vector<double> cpu;
    double worstWall = 0, meshes = 0;
    int worstMeshes = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        app::Options o = bench::SessionOptions(static_cast<int>(state.range(0)), data, true);
        o.screenshotFile = "unused.png";  // a headless run with a screenshot renders offscreen
        app::Session s;
        if (!bench::OpenSession(state, o, s)) return;
        rb::RenderBackend& backend = s.presentation.renderer->backend();
        for (int f = 0; f < 30 * 60; ++f) {
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuSeconds();
            s.world->Frame(1.0 / 60.0);
            const double c1 = ThreadCpuSeconds();
            backend.Finish();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            if (f >= 2) {  // past the loads
                cpu.push_back(c1 - c0);
                worstWall = std::max(worstWall, wall);
                meshes += backend.stats().meshes;
                worstMeshes = std::max(worstMeshes, backend.stats().meshes);
            }
        }
    }
    std::sort(cpu.begin(), cpu.end());
    double sum = 0;
    for (double c : cpu) sum += c;
    state.counters["cpu_ms_mean"] = 1000.0 * sum / static_cast<double>(cpu.size());
    state.counters["cpu_ms_p99"] = 1000.0 * cpu[cpu.size() * 99 / 100];
    state.counters["cpu_ms_worst"] = 1000.0 * cpu.back();
    state.counters["wall_ms_worst"] = 1000.0 * worstWall;
    state.counters["meshes_mean"] = meshes / static_cast<double>(cpu.size());
    state.counters["meshes_max"] = worstMeshes;
}
BENCHMARK(BM_LevelDrawnFrame)
    ->ArgName("scene")
    ->DenseRange(1, 12)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The drawn frame as the player waits for it: wall time from the frame's start until the
// rasteriser has finished it (glFinish; in a window the swap is part of the frame), so the
// driver's worker threads count as well as the main thread. One benchmark iteration is one frame
// of a level played by the built-in player, drawn at 540 x 960 with the default settings, either
// offscreen (window:0, no display needed) or in a window (window:1: run under
// `xvfb-run -a -s "-screen 0 1280x1024x24"`). The Time column is the mean; counters: the mean,
// 95th percentile and worst frame in milliseconds.
void BM_LevelDrawnFrameWall(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-drawn-wall").string();
    std::filesystem::remove_all(data);
    const bool window = state.range(1) != 0;
    app::Options o = bench::SessionOptions(static_cast<int>(state.range(0)), data, true);
    if (window)
        o.headless = false;
    else
        o.screenshotFile = "unused.png";  // a headless run with a screenshot renders offscreen
    app::Session s;
    if (!bench::OpenSession(state, o, s)) return;
    rb::RenderBackend& backend = s.presentation.renderer->backend();
    for (int f = 0; f < 2; ++f) {  // past the loads
        s.world->Frame(1.0 / 60.0);
        backend.Finish();
    }
    std::vector<double> wall;
    wall.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.world->Frame(1.0 / 60.0);
        backend.Finish();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double sum = 0;
    for (double w : wall) sum += w;
    std::sort(wall.begin(), wall.end());
    state.counters["wall_ms_mean"] = sum / static_cast<double>(wall.size());
    state.counters["wall_ms_p95"] = wall[wall.size() * 95 / 100];
    state.counters["wall_ms_worst"] = wall.back();
}
BENCHMARK(BM_LevelDrawnFrameWall)
    ->ArgNames({"scene", "window"})
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->Iterations(30 * 60)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// From the window's start (SDL, the window, GL set-up) to the first frame of level 1 drawn and
// finished, with the default settings. The level's objects are built beforehand: content loading
// is not part of it.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
    rb::Registries registries;
    app::RegisterAllTypes(registries);
    rb::ContentLoader loader(std::string(REBOUND_SOURCE_DIR) + "/content", registries);
    double install = 0, frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rb::StagedObjects staged;
        rb::ContentError e;
        if (!loader.StageSceneFile("scenes/level01.json", staged, e)) {
            state.SkipWithError(e.Format().c_str());
            return;
        }
        auto world = std::make_unique<rb::World>();
        rb::InstallPhysics(*world);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        rb::PresentationOptions po;
        po.headless = false;
        po.audio = false;
        po.vsync = false;
        po.samples = 0;
        rb::Presentation p = rb::InstallPresentation(*world, po);
        if (!p.ok) {
            state.SkipWithError(p.error.c_str());
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        world->Adopt(std::move(staged));
        world->Frame(1.0 / 60.0);
        p.renderer->backend().Finish();
        const auto t2 = std::chrono::steady_clock::now();
        install += std::chrono::duration<double, std::milli>(t1 - t0).count();
        frame += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["window_and_gl_ms"] = install / n;  // SDL, the window, GL set-up and warm-up
    state.counters["first_frame_ms"] = frame / n;
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
