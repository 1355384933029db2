// The frame loop's steady state allocates nothing: objects updating, routines waiting on every
// kind of wait, physics ticks, time. Counted by the test program's allocation counter.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/alloc/AllocationCounter.h"

namespace {

using rb::Routine;

// Each lap passes through all five waits in turn and the loop has no exit, so the routine is
// suspended on one of them whenever a frame ends. The laps reference has to stay valid while the
// routine runs; here it is a field of the component that starts it.
Routine Waits(rb::World& world, int& laps) {
    for (;;) {
        co_await rb::WaitNextFrame{};
        co_await rb::WaitFixedStep{};
        co_await rb::WaitSeconds{0.05};
        co_await rb::WaitRealSeconds{0.05};
        const auto until = world.time().frameCount() + 2;
        co_await rb::WaitUntil{[&world, until] { return world.time().frameCount() >= until; }};
        ++laps;
    }
}

class Spinner final : public rb::Component {
  public:
    int laps = 0;

  protected:
    void Start() override { StartRoutine(Waits(world(), laps)); }
    void FixedUpdate() override { transform().Translate({0, 0, world().time().deltaTime()}); }
    void Update() override { transform().Rotate({0, 90 * world().time().deltaTime(), 0}); }
    void LateUpdate() override { (void)transform().position(); }
};

TEST(CoreAllocation, ASteadyFrameAllocatesNothing) {
    rb::World world;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 100; ++i) {
        rb::GameObject* parent = world.CreateObject("P");
        spinners.push_back(world.CreateObject("S", &parent->transform())->AddComponent<Spinner>());
    }
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);  // warm up: starts, first waits
    const long long before = alloccount::Allocations();
    // A counter stuck at zero would also make the difference below zero, and the test would pass
    // without measuring anything.
    ASSERT_GT(before, 0) << "the counter sees the set-up";
    for (int i = 0; i < 300; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(alloccount::Allocations() - before, 0);
    // A routine stuck on its first wait would allocate nothing too. The 330 frames cover 5.5 s,
    // ample for more than ten laps of 0.1 s plus a few frames each.
    EXPECT_GT(spinners.front()->laps, 10) << "the routines did go round";
}

}  // namespace
