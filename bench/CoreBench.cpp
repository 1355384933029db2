// The core's costs: one frame of a scene of updating objects, and loading a generated scene
// file (staging plus taking it live), alone and as a scene replacing another in the world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

class BenchMover final : public rb::Component {
  public:
    float speed = 1.0f;

  protected:
    void Update() override { transform().Translate({0, 0, speed * world().time().deltaTime()}); }
};

void BM_Frame(benchmark::State& state) {
    rb::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("Mover")->AddComponent<BenchMover>();
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A content folder with build.json and scene.json: `count` objects, in groups of a root and nine
// children, each with a transform and one component with a field.
class GeneratedContent {
  public:
    explicit GeneratedContent(int count) {
        std::string pattern = (fs::temp_directory_path() / "rebound-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_dir = pattern;
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < count; i += 10) {
            nlohmann::json root = Object(i);
            root["children"] = nlohmann::json::array();
            for (int k = i + 1; k < i + 10 && k < count; ++k) root["children"].push_back(Object(k));
            objects.push_back(std::move(root));
        }
        std::ofstream(m_dir / "scene.json") << nlohmann::json{{"objects", objects}}.dump(1);
        std::ofstream(m_dir / "build.json") << R"({"scenes": ["scene.json"]})";
        registries.components.Register<BenchMover>("BenchMover").Field("speed", &BenchMover::speed);
    }
    ~GeneratedContent() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string dir() const { return m_dir.string(); }
    rb::Registries registries;

  private:
    static nlohmann::json Object(int i) {
        return {{"name", "Object" + std::to_string(i)},
                {"position", {i % 7, 0, i}},
                {"rotation", {0, i % 360, 0}},
                {"components", {{{"type", "BenchMover"}, {"speed", 1.5}}}}};
    }
    fs::path m_dir;
};

void BM_LoadScene(benchmark::State& state) {
    GeneratedContent content(static_cast<int>(state.range(0)));
    rb::ContentLoader loader(content.dir(), content.registries);
    for (auto _ : state) {
        auto world = std::make_unique<rb::World>();
        rb::StagedObjects staged;
        rb::ContentError error;
        if (!loader.StageSceneFile("scene.json", staged, error)) {
            state.SkipWithError(error.Format().c_str());
            break;
        }
        world->Adopt(std::move(staged));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole scene change as the game sees it: the old scene's objects go, the new ones come.
void BM_ReplaceScene(benchmark::State& state) {
    GeneratedContent content(static_cast<int>(state.range(0)));
    rb::ContentLoader loader(content.dir(), content.registries);
    rb::ContentError error;
    if (!loader.LoadBuild(error)) {
        state.SkipWithError(error.Format().c_str());
        return;
    }
    rb::World world;
    world.SetSceneSource(&loader);
    world.LoadScene(0);
    world.Frame(1.0 / 60);
    for (auto _ : state) {
        world.LoadScene(0);
        world.Frame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// --- shipped scenes

namespace {

// One shipped scene built from its file by a fresh loader (read, parse, templates, objects) and
// dropped: what a run pays for its first scene before the first frame, and the check for each
// other scene.
void BM_StageShippedScene(benchmark::State& state) {
    rb::Registries registries;
    app::RegisterAllTypes(registries);
    const std::string dir = std::string(REBOUND_SOURCE_DIR) + "/content";
    rb::ContentError error;
    std::string file;
    {
        rb::ContentLoader loader(dir, registries);
        if (!loader.LoadBuild(error)) {
            state.SkipWithError(error.Format().c_str());
            return;
        }
        file = loader.scenes().at(static_cast<std::size_t>(state.range(0))).file;
    }
    for (auto _ : state) {
        rb::ContentLoader loader(dir, registries);
        rb::StagedObjects staged;
        if (!loader.StageSceneFile(file, staged, error)) {
            state.SkipWithError(error.Format().c_str());
            break;
        }
        state.counters["objects"] = static_cast<double>(staged.size());
    }
}
BENCHMARK(BM_StageShippedScene)->ArgName("scene")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
