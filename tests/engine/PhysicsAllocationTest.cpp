// Steady physics allocates nothing: ticks with bodies bouncing, contacts, triggers, casts and range
// sensors take nothing from the heap (the physics library's blocks are reused from its pool, and
// casts and overlaps take none at all), nor do bodies that wake in play (pooled clones).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "engine/motion/GroundDetector.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "engine/sensors/RangeSensor.h"
#include "tests/alloc/AllocationCounter.h"
#include "tests/engine/PhysicsFixture.h"

namespace {
std::atomic<long long> g_heapRequests{0};
void CountHeapRequest(std::size_t) {
    ++g_heapRequests;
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

// What the physics library took over a stretch of frames: blocks from the pool, and the pool's
// requests to the system heap; and ours, through operator new.
struct Counts {
    long long blocks = 0, heap = 0, ours = 0;
};
class Counting {
  public:
    Counting()
        : m_blocks(PhysicsBlockPool::blockAllocations()),
          m_heap(g_heapRequests),
          m_ours(alloccount::Allocations()) {}
    Counts Now() const {
        return {PhysicsBlockPool::blockAllocations() - m_blocks, g_heapRequests - m_heap,
                alloccount::Allocations() - m_ours};
    }

  private:
    long long m_blocks, m_heap, m_ours;
};

class PhysicsAllocationTest : public PhysicsFixture {
  protected:
    PhysicsAllocationTest() { PhysicsBlockPool::SetHeapObserver(CountHeapRequest); }
    ~PhysicsAllocationTest() override { PhysicsBlockPool::SetHeapObserver(nullptr); }

    // A kinematic body made of a capsule and a child box: a compound, as the game's chasers are.
    GameObject* Walker(const std::string& name, Vector3 at) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition(at);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.6f;
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        Box(name + " arm", at + Vector3{0.5f, 0.4f, 0}, {0.6f, 0.2f, 0.2f})
            ->transform()
            .SetParent(&o->transform());
        return o;
    }
};

TEST_F(PhysicsAllocationTest, SteadyPlayTakesNothingFromTheHeapAndQueriesNoBlock) {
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
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 3; ++i)
        walkers.push_back(Walker("walker", {static_cast<float>(i) - 1.0f, 1.0f, 4.0f}));
    int sensed = 0;
    std::vector<RangeSensor*> sensors;
    for (const Vector3 at : {Vector3{0, 1, 2}, Vector3{0, 1, 5}}) {
        auto* sensor = world.CreateObject("sensor")->AddComponent<RangeSensor>();
        sensor->transform().SetPosition(at);
        sensor->detectedListener = [&sensed](GameObject&) { ++sensed; };
        sensor->sensorRange = 3.0f;
        sensor->updateMode = SensorUpdateMode::Manual;  // pulsed below, among the other queries
        sensors.push_back(sensor);
    }
    std::vector<Collider*> overlaps;
    overlaps.reserve(64);
    int frame = 0;
    long long queryBlocks = 0;
    auto tick = [&] {
        // The walkers pace to and fro through the sensors' range.
        const float z = 4.0f + 3.0f * std::sin(static_cast<float>(++frame) * 0.05f);
        for (std::size_t i = 0; i < walkers.size(); ++i)
            walkers[i]->GetComponent<Rigidbody>()->MovePosition({static_cast<float>(i) - 1.0f, 1.0f, z});
        world.Frame(kStep);
        const long long blocks = PhysicsBlockPool::blockAllocations();
        for (RangeSensor* s : sensors) s->Pulse();
        RaycastHit hit;
        physics.Raycast({0, 5, 0}, {0, -1, 0}, Mathf::Infinity, LayerMask::Everything(), hit);
        physics.OverlapSphere({0, 1, z}, 2.0f, LayerMask::Everything(), overlaps, true);
        for (const auto& o : world.objects())
            if (auto* d = o->GetComponent<GroundDetector>()) d->DetectGround();
        queryBlocks += PhysicsBlockPool::blockAllocations() - blocks;
    };
    for (int i = 0; i < 300; ++i) tick();  // past the first landings: every buffer has its size
    ASSERT_GT(PhysicsBlockPool::usage().blocksInUse, 0u) << "the physics library's blocks come from the pool";

    const Counting counting;
    const int sensedBefore = sensed;
    queryBlocks = 0;
    for (int i = 0; i < 200; ++i) tick();
    const Counts n = counting.Now();
    // Ticks may take blocks for pairs that begin (a compound's pair keeps arrays); queries none.
    EXPECT_EQ(queryBlocks, 0) << "blocks the physics library took for casts and overlaps";
    EXPECT_EQ(n.heap, 0) << "heap requests of the physics pool";
    EXPECT_EQ(n.ours, 0) << "ours";
    int events = 0;
    for (const EventCounter* c : counters) events += c->events;
    EXPECT_GT(events, 0);  // the ticks did deliver contacts
    EXPECT_GT(sensed, sensedBefore) << "the walkers came into the sensors' range while counted";
}

// Clones kept asleep in a pool since the scene loaded wake all at once in play, and again after
// going back: their bodies, compounds, objects and broadphase entries come from the pool's room,
// made as they joined the world, not from the heap.
TEST_F(PhysicsAllocationTest, WakingPooledBodiesTakeNothingFromTheHeap) {
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    std::vector<GameObject*> clones;
    for (int i = 0; i < 150; ++i) {
        GameObject* o = Walker("clone", {static_cast<float>(i % 15) * 3.0f - 21.0f, 1.0f,
                                         static_cast<float>(i / 15) * 3.0f - 15.0f});
        o->GetComponent<Rigidbody>()->SetKinematic(false);
        auto* zone = o->AddComponent<SphereCollider>();
        zone->isTrigger = true;
        zone->radius = 1.0f;
        o->SetActive(false);
        clones.push_back(o);
    }
    Ball("ball", {0, 1, 0});
    for (int i = 0; i < 60; ++i) Tick();

    const Counting counting;
    for (int round = 0; round < 3; ++round) {
        for (GameObject* o : clones) o->SetActive(true);
        Tick(40);
        EXPECT_GT(physics.bodyCount(), clones.size()) << "awake";
        for (GameObject* o : clones) o->SetActive(false);
        Tick(5);
    }
    const Counts n = counting.Now();
    EXPECT_GT(n.blocks, 0) << "waking clones did make their library objects";
    EXPECT_EQ(n.heap, 0) << "heap requests of the physics pool";
}

}  // namespace
}  // namespace rb::testing
