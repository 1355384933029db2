// What a frame of play costs as a level grows, and what the whole game allocates while it plays.
//
// BM_LevelFrame: level 1 played headless by the built-in player, the per-frame wall time over
// 30 s of game time from the start, on levels written by scripts/generate-levels: its layout laid
// end to end `repeat` times (a level really that much longer: every obstacle, wall, sign, hoop
// and defender of it repeated, scenery along all of it) with `defenders` more defenders spread
// along its flat floor. Compare the counters (best_ms_per_frame: the fastest of the runs) between
// the arguments; 1/0 is the shipped level.
//
// BM_AutoplayAllocations: 120 s of the game from the boot scene, as `rebound --headless --autoplay
// --seed 1` runs it, with every heap allocation counted by the replaced operator new (tests/alloc) (and
// the physics library's, which bypass operator new, where its block pool goes to the heap). Only
// the frames that load a scene are left out (they stage the scene's objects, wake and start them,
// fill the pools and draw the first layouts); every other frame is steady, the first one after a
// load and the one that asks for the next load included. Counters: steady frames that allocated,
// all their allocations, and the worst steady frame and its count; stderr has them per scene.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>
#include "bench/BenchSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "tests/alloc/AllocationCounter.h"

namespace {
// Where allocations come from: with REBOUND_ALLOC_SITES set, BM_AutoplayAllocations keeps the
// call stack of every allocation in a frame and prints those of the steady frames that allocated
// (module offsets; `addr2line -f -C -i -e build/default/bench/rebound_bench OFFSETS` names them).
constexpr int kSiteDepth = 28;
constexpr int kMaxSites = 512;
struct Site {
    void* frames[kSiteDepth];
    int depth;
    std::size_t bytes;
};
Site g_sites[kMaxSites];
int g_siteCount = 0;
bool g_recordSites = false;
thread_local bool t_inRecord = false;

void RecordSite(std::size_t n) {
    if (!g_recordSites || t_inRecord || g_siteCount >= kMaxSites) return;
    t_inRecord = true;  // backtrace may allocate the first time it runs
    Site& s = g_sites[g_siteCount++];
    s.depth = backtrace(s.frames, kSiteDepth);
    s.bytes = n;
    t_inRecord = false;
}

void PrintSites(long long frame) {
    std::fprintf(stderr, "frame %lld: %d allocations\n", frame, g_siteCount);
    for (int i = 0; i < g_siteCount; ++i) {
        std::fprintf(stderr, "  alloc %zu bytes:", g_sites[i].bytes);
        for (int d = 1; d < g_sites[i].depth; ++d) {
            Dl_info info{};
            if (dladdr(g_sites[i].frames[d], &info) && info.dli_fbase)
                std::fprintf(stderr, " %s+%#lx", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(g_sites[i].frames[d]) -
                                                        static_cast<char*>(info.dli_fbase) - 1));
        }
        std::fprintf(stderr, "\n");
    }
}
// The physics library allocates through its block pool, which reuses freed blocks and goes to
// the heap (malloc, not operator new) only to refill a size class or for a big block: those heap
// requests are counted too, and apart, by the pool's observer.
std::atomic<long long> g_physicsAllocations{0};
void CountPhysicsHeapRequest(std::size_t n) {
    alloccount::Count(n);
    g_physicsAllocations.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] const bool g_physicsCounted = [] {
    rb::PhysicsBlockPool::SetHeapObserver(CountPhysicsHeapRequest);
    alloccount::SetObserver(RecordSite);
    return true;
}();
}  // namespace

namespace {

namespace fs = std::filesystem;

const std::string kContent = std::string(REBOUND_SOURCE_DIR) + "/content";

// A copy of the content folder whose level 1 is written by the generator with its layout repeated
// `repeat` times and `defenders` more defenders; the shipped folder for 1 and 0. Empty on failure.
std::string GeneratedContent(int repeat, int defenders) {
    if (repeat <= 1 && defenders <= 0) return kContent;
    const fs::path dir = fs::temp_directory_path() / ("rebound-bench-level-r" + std::to_string(repeat) +
                                                      "-d" + std::to_string(defenders));
    fs::remove_all(dir);
    fs::copy(kContent, dir, fs::copy_options::recursive);
    const std::string cmd = "python3 '" + std::string(REBOUND_SOURCE_DIR) +
                            "/scripts/generate-levels' --out '" + dir.string() + "' --level 1 --repeat " +
                            std::to_string(repeat) + " --defenders " + std::to_string(defenders);
    return std::system(cmd.c_str()) == 0 ? dir.string() : std::string();
}

bool Open(app::Session& s, int scene, const std::string& content, benchmark::State& state) {
    const std::string data = (fs::temp_directory_path() / "rebound-bench-data").string();
    fs::remove_all(data);
    return bench::OpenSession(state, bench::SessionOptions(scene, data, true, content), s);
}

void BM_LevelFrame(benchmark::State& state) {
    const std::string content =
        GeneratedContent(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (content.empty()) {
        state.SkipWithError("scripts/generate-levels failed");
        return;
    }
    constexpr int kFrames = 30 * 60;
    double seconds = 0, best = 1e9;
    long long frames = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        app::Session s;
        if (!Open(s, 1, content, state)) return;
        s.world->Frame(1.0 / 60.0);  // the load
        objects = s.world->objects().size();
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) s.world->Frame(1.0 / 60.0);
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += run;
        frames += kFrames;
        best = std::min(best, run * 1000.0 / kFrames);
        state.SetIterationTime(run);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["ms_per_frame"] = seconds * 1000.0 / static_cast<double>(frames);
    state.counters["best_ms_per_frame"] = best;  // the least disturbed run, on a shared machine
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"repeat", "defenders"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({10, 0})
    ->Args({30, 0})
    ->Args({1, 4})
    ->Args({1, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// One frame with its allocations counted (and, with REBOUND_ALLOC_SITES, their call stacks kept).
long long CountedFrame(rb::World& w, bool sites) {
    const long long before = alloccount::Allocations();
    g_siteCount = 0;
    g_recordSites = sites;
    w.Frame(1.0 / 60.0);
    g_recordSites = false;
    return alloccount::Allocations() - before;
}

void BM_AutoplayAllocations(benchmark::State& state) {
    // Per scene reached: its loads, its steady frames, those that allocated and their allocations.
    struct Scene {
        long long loads = 0, steady = 0, allocating = 0, allocations = 0;
    };
    for (auto _ : state) {
        app::Session s;
        if (!Open(s, -1, kContent, state)) return;
        rb::World& w = *s.world;
        bool loaded = false;
        w.SubscribeSceneLoaded([&](int) { loaded = true; });
        std::map<int, Scene> scenes;
        long long steady = 0, allocating = 0, worst = 0, total = 0, worstFrame = 0, physics = 0;
        const bool sites = std::getenv("REBOUND_ALLOC_SITES") != nullptr;
        for (int f = 0; f < 120 * 60; ++f) {
            loaded = false;
            const long long physicsBefore = g_physicsAllocations.load(std::memory_order_relaxed);
            const long long n = CountedFrame(w, sites);
            Scene& scene = scenes[w.activeSceneIndex()];
            if (loaded) {
                ++scene.loads;
                continue;
            }
            physics += g_physicsAllocations.load(std::memory_order_relaxed) - physicsBefore;
            ++steady;
            ++scene.steady;
            total += n;
            scene.allocations += n;
            if (n > 0) {
                ++allocating;
                ++scene.allocating;
            }
            if (n > 0 && sites) PrintSites(w.time().frameCount());
            if (n > worst) {
                worst = n;
                worstFrame = w.time().frameCount();
            }
        }
        std::fprintf(stderr, "scene  loads  steady_frames  allocating_frames  allocations\n");
        for (const auto& [index, sc] : scenes)
            std::fprintf(stderr, "%5d  %5lld  %13lld  %17lld  %11lld\n", index, sc.loads, sc.steady,
                         sc.allocating, sc.allocations);
        state.counters["steady_frames"] = static_cast<double>(steady);
        state.counters["allocating_frames"] = static_cast<double>(allocating);
        state.counters["allocations"] = static_cast<double>(total);
        state.counters["worst_frame_allocs"] = static_cast<double>(worst);
        state.counters["worst_frame"] = static_cast<double>(worstFrame);
        state.counters["physics_allocations"] = static_cast<double>(physics);
    }
}
BENCHMARK(BM_AutoplayAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same count from the start of each scene of the build after the boot scene in turn (60 s
// each, the built-in player pressing start), so that the levels a 120 s run from the boot scene
// does not reach are played too. Counters: the sums over them; stderr has each one.
void BM_LevelAllocations(benchmark::State& state) {
    for (auto _ : state) {
        long long steady = 0, allocating = 0, total = 0, physics = 0;
        int levels = 0;
        const bool sites = std::getenv("REBOUND_ALLOC_SITES") != nullptr;
        std::fprintf(stderr, "level  steady_frames  allocating_frames  allocations\n");
        int count = 2;  // learnt from the first session
        for (int level = 1; level < count; ++level) {
            app::Session s;
            if (!Open(s, level, kContent, state)) return;
            rb::World& w = *s.world;
            count = w.sceneSource()->SceneCount();
            ++levels;
            bool loaded = false;
            w.SubscribeSceneLoaded([&](int) { loaded = true; });
            long long ls = 0, la = 0, lt = 0;
            for (int f = 0; f < 60 * 60; ++f) {
                loaded = false;
                const long long physicsBefore = g_physicsAllocations.load(std::memory_order_relaxed);
                const long long n = CountedFrame(w, sites);
                if (loaded) continue;
                physics += g_physicsAllocations.load(std::memory_order_relaxed) - physicsBefore;
                ++ls;
                lt += n;
                la += n > 0 ? 1 : 0;
                if (n > 0 && sites) PrintSites(w.time().frameCount());
            }
            std::fprintf(stderr, "%5d  %13lld  %17lld  %11lld\n", level, ls, la, lt);
            steady += ls;
            allocating += la;
            total += lt;
        }
        state.counters["levels"] = levels;
        state.counters["physics_allocations"] = static_cast<double>(physics);
        state.counters["steady_frames"] = static_cast<double>(steady);
        state.counters["allocating_frames"] = static_cast<double>(allocating);
        state.counters["allocations"] = static_cast<double>(total);
    }
}
BENCHMARK(BM_LevelAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a frame of each shipped level costs: the level played headless by the built-in player with
// seed 1 for 30 s of game time from its load, as BM_HeadlessProcess plays it, without the start-up
// and the load frame. Counters: cpu_ms_per_frame (this thread's processor time, which a busy machine
// disturbs less than the wall time), best_ms_per_frame (wall, the least disturbed run).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LevelPlay(benchmark::State& state) {
    constexpr int kFrames = 30 * 60;
    double cpu = 0, best = 1e9;
    long long frames = 0;
    for (auto _ : state) {
        app::Session s;
        if (!Open(s, static_cast<int>(state.range(0)), kContent, state)) return;
        s.world->Frame(1.0 / 60.0);  // the load
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadSeconds();
        for (int f = 1; f < kFrames; ++f) s.world->Frame(1.0 / 60.0);
        cpu += ThreadSeconds() - c0;
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += kFrames - 1;
        best = std::min(best, run * 1000.0 / (kFrames - 1));
        state.SetIterationTime(run);
    }
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / static_cast<double>(frames);
    state.counters["best_ms_per_frame"] = best;
}
BENCHMARK(BM_LevelPlay)
    ->ArgName("scene")
    ->DenseRange(1, 12)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
