// The frame loop's steady state allocates nothing: objects updating, routines waiting on every
// kind of wait, physics ticks, time. Counted by replacing the global allocation functions of
// this test program (they only count, then allocate as usual).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/World.h"

namespace {
long long g_allocations = 0;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using rb::Routine;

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
    const long long before = g_allocations;
    ASSERT_GT(before, 0) << "the counter sees the set-up";
    for (int i = 0; i < 300; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_GT(spinners.front()->laps, 10) << "the routines did go round";
}

}  // namespace
