// The physics library's block pool: blocks of every size and alignment it is asked for, reuse
// instead of the heap, memory that stays flat as worlds come and go, and worlds on several threads.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/physics/PhysicsBlockPool.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

TEST(PhysicsBlockPool, IsTheLibrarysAllocatorFromTheStart) {
    EXPECT_TRUE(PhysicsBlockPool::installed());
    const std::size_t before = PhysicsBlockPool::usage().blocksInUse;
    auto* shape = new btSphereShape(1.0f);  // Bullet's own operator new: its aligned allocator
    EXPECT_EQ(PhysicsBlockPool::usage().blocksInUse, before + 1);
    delete shape;
    EXPECT_EQ(PhysicsBlockPool::usage().blocksInUse, before);
}

TEST(PhysicsBlockPool, BlocksOfEverySizeAndAlignmentAreReused) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    const Case cases[] = {{0, 16},       {1, 16},     {16, 16},       {17, 4},
                          {128, 16},     {129, 16},   {700, 16},      {5000, 16},
                          {100, 64},     {3000, 128}, {1u << 20, 16}, {(1u << 20) + 1, 16},
                          {3u << 20, 16}};
    for (const Case& c : cases) {
        void* a = PhysicsBlockPool::Allocate(c.size, c.alignment);
        ASSERT_NE(a, nullptr) << c.size;
        EXPECT_EQ(
            reinterpret_cast<std::uintptr_t>(a) % static_cast<std::uintptr_t>(std::max(c.alignment, 16)), 0u)
            << c.size << " aligned to " << c.alignment;
        std::memset(a, 0xAB, c.size);  // all of it is ours (the sanitizers would say otherwise)
        PhysicsBlockPool::Free(a);
        // The same request again is met by the block just freed, or by the heap only when the
        // block is big or over-aligned (those go back to the heap when freed).
        const long long heap = PhysicsBlockPool::heapRequests();
        const std::size_t held = PhysicsBlockPool::usage().heapBytes;
        void* b = PhysicsBlockPool::Allocate(c.size, c.alignment);
        const bool own = c.size > (1u << 20) || c.alignment > 16;
        EXPECT_EQ(PhysicsBlockPool::heapRequests() - heap, own ? 1 : 0) << c.size;
        if (!own) {
            EXPECT_EQ(b, a) << c.size << ": the freed block, first in its list";
        }
        PhysicsBlockPool::Free(b);
        EXPECT_EQ(PhysicsBlockPool::usage().heapBytes, held) << c.size;
    }
    PhysicsBlockPool::Free(nullptr);
}

// A level's world made, played and dropped again and again: after the first, the pool meets all
// of it from what it kept, and holds no more.
TEST(PhysicsBlockPool, MemoryStaysFlatAsWorldsComeAndGo) {
    auto play = [] {
        World world;
        PhysicsWorld& physics = *InstallPhysics(world);
        (void)physics;
        for (int i = 0; i < 200; ++i) {
            GameObject* o = world.CreateObject("floor");
            o->transform().SetPosition({static_cast<float>(i % 10), -0.5f, static_cast<float>(i / 10)});
            o->AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 40; ++i) {
            GameObject* o = world.CreateObject("ball");
            o->transform().SetPosition({static_cast<float>(i % 10), 2.0f + static_cast<float>(i / 10), 3.0f});
            o->AddComponent<SphereCollider>()->radius = 0.4f;
            o->AddComponent<Rigidbody>();
        }
        for (int i = 0; i < 150; ++i) world.Frame(0.02);
    };
    play();
    play();
    const std::size_t held = PhysicsBlockPool::usage().heapBytes;
    const long long heap = PhysicsBlockPool::heapRequests();
    for (int i = 0; i < 4; ++i) play();
    EXPECT_EQ(PhysicsBlockPool::usage().heapBytes, held);
    EXPECT_EQ(PhysicsBlockPool::heapRequests(), heap);
}

// Bare library worlds stepping on four threads at once, making and dropping bodies as they go:
// the pool's lists stay whole (every body lands, every block comes back).
TEST(PhysicsBlockPool, WorldsOnSeveralThreadsShareIt) {
    const std::size_t before = PhysicsBlockPool::usage().blocksInUse;
    std::vector<float> heights(4, 0.0f);
    auto run = [](float& height) {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        btBoxShape floorShape(btVector3(50, 0.5f, 50));
        btRigidBody floor(0.0f, nullptr, &floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&floor);
        btSphereShape ball(0.5f);
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int step = 0; step < 300; ++step) {
            if (step % 10 == 0 && step < 200) {
                btVector3 inertia;
                ball.calculateLocalInertia(1.0f, inertia);
                auto b = std::make_unique<btRigidBody>(1.0f, nullptr, &ball, inertia);
                b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                 btVector3(0.15f * static_cast<float>(step), 3, 0)));
                world.addRigidBody(b.get());
                bodies.push_back(std::move(b));
            }
            if (step % 25 == 0 && bodies.size() > 4) {  // one goes, with its pairs
                world.removeRigidBody(bodies.front().get());
                bodies.erase(bodies.begin());
            }
            world.stepSimulation(1.0f / 60.0f, 0);
        }
        height = bodies.back()->getWorldTransform().getOrigin().y();
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(&floor);
    };
    std::vector<std::thread> threads;
    for (float& h : heights) threads.emplace_back(run, std::ref(h));
    for (std::thread& t : threads) t.join();
    for (float h : heights) EXPECT_NEAR(h, 0.5f, 0.05f) << "a ball at rest on the floor";
    EXPECT_EQ(PhysicsBlockPool::usage().blocksInUse, before);
}

}  // namespace
}  // namespace rb::testing
