// One frame of the demo scene at 540 x 960: offscreen through Mesa's software GL (simulation,
// scene gathering, interface, drawing, and the wait for the rasteriser), and headless (the same
// frame without drawing) for comparison. llvmpipe rasterises on worker threads, so the CPU
// column counts the main thread only; the Time column is the whole frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/render/Presentation.h"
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
