// A steady physics tick (bodies bouncing, contacts, triggers, casts, a sensor) allocates nothing.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/motion/GroundDetector.h"
#include "engine/sensors/RangeSensor.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/engine/PhysicsFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* CountedBulletAlloc(size_t size, int alignment) {
    if (g_counting) ++g_allocations;
    return std::aligned_alloc(static_cast<size_t>(alignment), (size + static_cast<size_t>(alignment) - 1) &
                                                                  ~(static_cast<size_t>(alignment) - 1));
}
void CountedBulletFree(void* p) {
    std::free(p);
}
}  // namespace

namespace rb::testing {
namespace {

class EventCounter : public Component {
  public:
    int events = 0;
    void OnCollisionEnter(const Collision&) override { ++events; }
    void OnCollisionExit(const Collision&) override { ++events; }
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

class Bounce : public Component {
  public:
    Rigidbody* body = nullptr;

  protected:
    void FixedUpdate() override {
        const Vector3 v = body->velocity();
        if (transform().position().y < 0.45f && v.y <= 0.0f) body->SetVelocity({v.x, 5.0f, v.z});
    }
};

// Bullet's allocations go through the counter for the whole suite, so that every block is freed
// by the allocator that made it.
class PhysicsAllocationTest : public PhysicsFixture {
  public:
    static void SetUpTestSuite() { btAlignedAllocSetCustomAligned(CountedBulletAlloc, CountedBulletFree); }
    static void TearDownTestSuite() { btAlignedAllocSetCustomAligned(nullptr, nullptr); }
};

TEST_F(PhysicsAllocationTest, SteadyTicksAllocateNothing) {
    std::vector<EventCounter*> counters;
    for (int i = 0; i < 60; ++i)
        Box("floor", {static_cast<float>(i % 10) - 4.5f, -0.5f, static_cast<float>(i / 10) * 2.0f},
            {1, 1, 2});
    for (int i = 0; i < 6; ++i)
        Box("zone", {static_cast<float>(i % 3) * 3.0f - 3.0f, 1.5f, 2.0f * static_cast<float>(i)},
            {1.5f, 2, 1.5f}, 0, true);
    for (int i = 0; i < 10; ++i) {
        GameObject* o = Ball(
            "ball",
            {static_cast<float>(i % 5) - 2.0f, 1.0f + 0.1f * static_cast<float>(i), static_cast<float>(i)},
            0.4f);
        counters.push_back(o->AddComponent<EventCounter>());
        o->AddComponent<Bounce>()->body = o->GetComponent<Rigidbody>();
        auto* d = o->AddComponent<GroundDetector>();
        d->castRadius = 0.3f;
        d->feetOffset = 0.4f;
    }
    int sensed = 0;
    auto* sensor = world.CreateObject("sensor")->AddComponent<RangeSensor>();
    sensor->detectedListener = [&sensed](GameObject&) { ++sensed; };
    sensor->sensorRange = 3.0f;
    auto tick = [&] {
        world.Frame(kStep);
        RaycastHit hit;
        physics.Raycast({0, 5, 0}, {0, -1, 0}, Mathf::Infinity, LayerMask::Everything(), hit);
        for (const auto& o : world.objects())
            if (auto* d = o->GetComponent<GroundDetector>()) d->DetectGround();
    };
    for (int i = 0; i < 300; ++i) tick();  // past the first landings: every buffer has its size

    g_allocations = 0;
    g_counting = true;
    const long long ours = testalloc::Allocations();
    for (int i = 0; i < 200; ++i) tick();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "Bullet's";
    EXPECT_EQ(testalloc::Allocations() - ours, 0) << "ours";
    int events = 0;
    for (const EventCounter* c : counters) events += c->events;
    EXPECT_GT(events, 0);  // the ticks did deliver contacts
    EXPECT_GT(sensed, 0);
}

}  // namespace
}  // namespace rb::testing
