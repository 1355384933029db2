// The soak: thousands of level load, play and unload cycles headless, driven by random
// one-finger input, in one world as a long session would run them. After each level the world
// goes to an empty scene and must be back at the counts it had there the first time (objects,
// components, physics bodies and colliders, and the physics library's blocks in use: its block
// pool hides them from a leak checker); resident memory must stay flat. Built under
// LeakSanitizer (the fuzz build) it also shows that nothing leaks.
//
// usage: rebound_soak [CYCLES] [SECONDS_A_LEVEL] [SEED]   (default 10000 3 1)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/install/EngineSetup.h"
#include "engine/install/Presentation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REBOUND_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define REBOUND_SOAK_ASAN 1
#endif

namespace {

// One finger: it presses somewhere, holds and drags sideways for a while, lets go.
class RandomFinger final : public rb::InputSource {
  public:
    explicit RandomFinger(std::uint64_t seed) : m_rng(seed) {}
    void Poll(rb::InputFrame& frame, double realTime) override {
        if (realTime >= m_next) {
            m_held = std::uniform_real_distribution<double>(0, 1)(m_rng) < 0.8;
            m_x = std::uniform_real_distribution<float>(40, 500)(m_rng);
            m_drift = std::uniform_real_distribution<float>(-300, 300)(m_rng);
            m_next = realTime + std::uniform_real_distribution<double>(0.05, 1.5)(m_rng);
            m_since = realTime;
        }
        frame.pointerHeld = m_held;
        const float x = m_x + m_drift * static_cast<float>(realTime - m_since);
        frame.pointerPosition = {x < 0 ? 0 : (x > 540 ? 540 : x), 300};
        if (std::uniform_int_distribution<int>(0, 400)(m_rng) == 0)
            frame.keysPressed.push_back(rb::Key::Space);
    }

  private:
    std::mt19937_64 m_rng;
    double m_next = 0, m_since = 0;
    bool m_held = false;
    float m_x = 270, m_drift = 0;
};

// The shipped build plus one empty scene at its end, where each cycle unloads to.
class SoakScenes final : public rb::SceneSource {
  public:
    explicit SoakScenes(rb::ContentLoader& content) : m_content(content) {}
    int SceneCount() const override { return m_content.SceneCount() + 1; }
    int empty() const { return m_content.SceneCount(); }
    std::string SceneName(int i) const override { return i == empty() ? "empty" : m_content.SceneName(i); }
    bool StageScene(int i, rb::StagedObjects& out, std::string& error) override {
        if (i == empty()) {
            out.push_back(std::make_unique<rb::GameObject>("Empty"));
            return true;
        }
        return m_content.StageScene(i, out, error);
    }

  private:
    rb::ContentLoader& m_content;
};

struct Counts {
    std::size_t live = 0, objects = 0, bodies = 0, colliders = 0, blocks = 0;
    bool operator==(const Counts&) const = default;
};

long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const long cycles = argc > 1 ? std::atol(argv[1]) : 10000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    if (cycles < 1 || !(seconds > 0)) {
        std::fprintf(stderr, "usage: rebound_soak [CYCLES] [SECONDS_A_LEVEL] [SEED]\n");
        return 2;
    }
    rb::Registries registries;
    app::RegisterAllTypes(registries);
    rb::ContentLoader content(REBOUND_SOURCE_CONTENT, registries);
    std::vector<rb::ContentError> errors;
    if (!content.ValidateAll(errors)) {
        std::fprintf(stderr, "soak: the shipped content does not validate\n");
        return 1;
    }
    SoakScenes scenes(content);
    rb::WorldConfig config;
    config.seed = seed;
    rb::World world(config);
    world.SetSceneSource(&scenes);
    rb::InstallEngineSystems(world);
    rb::PhysicsWorld* physics = world.GetSystem<rb::PhysicsWorld>();
    rb::PresentationOptions po;
    po.headless = true;
    (void)rb::InstallPresentation(world, po);
    world.input().SetSource(std::make_unique<RandomFinger>(seed));

    auto counts = [&] {
        return Counts{rb::Object::LiveCount(), world.objects().size(), physics->bodyCount(),
                      physics->colliderCount(), rb::PhysicsBlockPool::usage().blocksInUse};
    };
    std::vector<int> levels;
    for (int i = 0; i < content.SceneCount(); ++i)
        if (content.SceneName(i).rfind("level", 0) == 0) levels.push_back(i);
    const int frames = static_cast<int>(seconds * 60);
    std::mt19937 pick(static_cast<unsigned>(seed));
    Counts baseline;
    long mismatches = 0;
    std::size_t peakObjects = 0, peakBodies = 0, peakColliders = 0;
    std::vector<double> rss;
    rss.reserve(static_cast<std::size_t>(cycles));
    const auto start = std::chrono::steady_clock::now();
    for (long c = 0; c < cycles; ++c) {
        const int level = levels[std::uniform_int_distribution<std::size_t>(0, levels.size() - 1)(pick)];
        world.LoadScene(level);
        for (int f = 0; f < frames; ++f) {
            world.Frame(1.0 / 60);
            if (f == 0 && world.activeSceneIndex() != level) {
                std::fprintf(stderr, "cycle %ld: level %d did not load\n", c, level);
                return 1;
            }
        }
        peakObjects = std::max(peakObjects, world.objects().size());
        peakBodies = std::max(peakBodies, physics->bodyCount());
        peakColliders = std::max(peakColliders, physics->colliderCount());
        world.LoadScene(scenes.empty());
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
        const Counts now = counts();
        if (c == 0) baseline = now;
        if (!(now == baseline) && ++mismatches <= 5)
            std::fprintf(stderr,
                         "cycle %ld: live %zu objects %zu bodies %zu colliders %zu physics blocks %zu, "
                         "baseline %zu %zu "
                         "%zu %zu %zu\n",
                         c, now.live, now.objects, now.bodies, now.colliders, now.blocks, baseline.live,
                         baseline.objects, baseline.bodies, baseline.colliders, baseline.blocks);
        rss.push_back(static_cast<double>(ResidentKb()));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Least-squares slope of resident memory over the cycles after the first tenth (warm-up).
    const std::size_t from = rss.size() / 10;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = from; i < rss.size(); ++i) {
        const double x = static_cast<double>(i);
        n += 1, sx += x, sy += rss[i], sxx += x * x, sxy += x * rss[i];
    }
    const double slope = n > 1 && n * sxx - sx * sx != 0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
    std::printf(
        "soak: %ld cycles of %.1f s in %.1f s wall; baseline live %zu objects %zu bodies %zu colliders %zu "
        "physics blocks %zu; in a level up to %zu objects, %zu bodies, %zu colliders; %ld cycle(s) off the "
        "baseline; resident %.0f KB at %zu, %.0f KB at the end, slope %.3f KB a cycle; the physics pool "
        "holds %zu KB\n",
        cycles, seconds, wall, baseline.live, baseline.objects, baseline.bodies, baseline.colliders,
        baseline.blocks, peakObjects, peakBodies, peakColliders, mismatches, rss[from], from, rss.back(),
        slope, rb::PhysicsBlockPool::usage().heapBytes / 1024);
    int code = mismatches == 0 ? 0 : 1;
#ifndef REBOUND_SOAK_ASAN
    // Under AddressSanitizer freed memory is held back on purpose, so only a plain build judges it.
    if (slope >= 1.0) code = 1;
#endif
    return code;
}
