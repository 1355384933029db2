// A shipped level played by the built-in player as the program runs it headless, past its first
// seconds, allocates nothing a frame: neither through operator new nor from the physics library
// (its block pool's heap requests), through the ball's bounces, the defenders, the sensors and the
// walls that break and their fragments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Fracture.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "tests/alloc/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

TEST(SteadyLevelAllocation, APlayedLevelFrameTakesNothingFromTheHeap) {
    const fs::path data = fs::temp_directory_path() / ("rebound-steady-alloc-" + std::to_string(::getpid()));
    const struct {
        int level;
        bool wallsBreak;
    } levels[] = {{1, false}, {4, true}, {10, true}};
    for (const auto [level, wallsBreak] : levels) {
        fs::remove_all(data);
        app::Options o;
        o.headless = true;
        o.autoplay = true;
        o.scene = level;
        o.seed = 1;
        o.dataDir = data.string();
        o.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string();
        app::Session s;
        std::string error;
        ASSERT_EQ(app::OpenSession(o, s, error), 0) << error;
        for (int f = 0; f < 120; ++f) s.world->Frame(1.0 / 60.0);  // loaded, landed, buffers sized
        const long long ours = alloccount::Allocations();
        const long long physics = rb::PhysicsBlockPool::heapRequests();
        for (int f = 0; f < 25 * 60; ++f) s.world->Frame(1.0 / 60.0);
        EXPECT_EQ(alloccount::Allocations() - ours, 0) << "level " << level << ": operator new";
        EXPECT_EQ(rb::PhysicsBlockPool::heapRequests() - physics, 0)
            << "level " << level << ": the physics library's blocks from the heap";
        int broken = 0;
        for (const auto& obj : s.world->objects())
            if (const auto* f = obj->GetComponent<rb::Fracture>()) broken += f->isPrepared() ? 1 : 0;
        EXPECT_EQ(broken > 0, wallsBreak) << "level " << level << ": walls broken while counted";
    }
    fs::remove_all(data);
}

}  // namespace
