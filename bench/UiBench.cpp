// The interface rebuild of 100 text labels: all marked dirty, then laid out and rebuilt (glyph
// quads through a gradient effect), as SetDirty or a score change does every frame. And one
// interface frame (layout, pointer, taps, rebuilds, triangles) of the shipped interface over
// level 1: on the menu, and with the settings panel open over it.
#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"

#include <filesystem>

#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/UITextGradient.h"

namespace {

void BM_RebuildHundredLabels(benchmark::State& state) {
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, {});
    rb::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rb::Canvas>();
    std::vector<rb::Text*> labels;
    for (int i = 0; i < 100; ++i) {
        rb::GameObject* o = world.CreateObject("Label" + std::to_string(i), &canvas->transform());
        auto* rl = o->AddComponent<rb::RectLayout>();
        rl->sizeDelta = {400, 40};
        rl->anchoredPosition = {0, static_cast<float>(i * 9 - 450)};
        auto* t = o->AddComponent<rb::Text>();
        t->fontSize = 28;
        t->SetText("Score " + std::to_string(1000 + i * 37) + "  <size=200%>" + std::to_string(i));
        auto* g = o->AddComponent<game::UITextGradient>();
        g->m_color1 = {1, 0.9f, 0.3f, 1};
        g->m_color2 = {1, 0.5f, 0.1f, 1};
        labels.push_back(t);
    }
    p.ui->Render(world);  // the first build grows every buffer
    for (auto _ : state) {
        for (rb::Text* t : labels) t->SetVerticesDirty();
        p.ui->Render(world);
    }
    int quads = 0;
    for (rb::Text* t : labels) quads += t->quadCount();
    state.counters["quads"] = quads;
}
BENCHMARK(BM_RebuildHundredLabels)->Unit(benchmark::kMicrosecond);

void BM_ShippedInterfaceFrame(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "rebound-bench-ui-data").string();
    std::filesystem::remove_all(data);
    app::Session s;
    if (!bench::OpenSession(state, bench::SessionOptions(1, data, false), s)) return;
    rb::World& w = *s.world;
    for (int f = 0; f < 90; ++f) w.Frame(1.0 / 60.0);  // the menu is up, its entrance done
    if (state.range(0) == 1) {
        w.input().state().taps.push_back("SettingsButton");
        s.presentation.ui->Render(w);
        w.input().state().taps.clear();
        for (int f = 0; f < 60; ++f) w.Frame(1.0 / 60.0);
    }
    std::vector<rb::ColorVertex> triangles;
    for (auto _ : state) {
        s.presentation.ui->Render(w);
        triangles.clear();
        s.presentation.ui->AppendTriangles(triangles);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["vertices"] = static_cast<double>(triangles.size());
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ShippedInterfaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
