// Load time of a level of many bodies: a content folder made for the run holds one scene of N
// boxes (a body and a box collider each) standing side by side on a floor, each touching its
// neighbours; `rebound --headless --content DIR --seconds 0.017` runs from process start through
// the content check, the load and the first frame (where the bodies join the physics world) to
// its exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/RunProcess.h"

namespace {

namespace fs = std::filesystem;

void WriteLevel(const fs::path& dir, int boxes) {
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/boxes.json"]})";
    const int side = static_cast<int>(std::ceil(std::sqrt(boxes)));
    std::ofstream scene(dir / "scenes/boxes.json");
    scene << R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [)" << side + 2 << ", 1, "
          << side + 2 << R"(], "components": [{"type": "BoxCollider"}]})";
    for (int i = 0; i < boxes; ++i)
        scene << R"(, {"name": "Box)" << i << R"(", "position": [)" << i % side - side / 2 << ", 0.5, "
              << i / side - side / 2
              << R"(], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
    scene << "]}";
}

void BM_LoadBoxes(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("rebound-bench-load-" + std::to_string(boxes));
    fs::remove_all(dir);
    WriteLevel(dir / "content", boxes);
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = bench::RunQuiet({REBOUND_BINARY, "--headless", "--content", (dir / "content").string(),
                                        "--data-dir", (dir / "data").string(), "--seconds", "0.017"});
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0) {
            state.SkipWithError("rebound failed");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(dir);
}
// 99,999 boxes and the floor: the most objects a scene may have.
BENCHMARK(BM_LoadBoxes)
    ->ArgName("boxes")
    ->Arg(2000)
    ->Arg(16000)
    ->Arg(99999)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
