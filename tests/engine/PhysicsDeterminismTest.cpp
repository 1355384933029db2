// The same world and inputs give bit-identical body positions: twice in one process (the world
// torn down and rebuilt between) and in a second process (other addresses, same results).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

// Simulates a level for many ticks and folds the position of each body in the crowd, after each
// tick, into one hash, so that two runs can be compared by a single number. RunLevel builds the
// world, drives it and returns the hash; FirstRun keeps the first result for the rest of the
// process. One test compares that result with a rebuilt world. Another starts this same executable
// again with an environment variable set, reads the hash that ChildRun prints and compares it with
// its own.
constexpr int kTicks = 10000;

// Works on the raw bits, so even 0.0 and -0.0 count as different. The multiplication after each
// XOR makes the order of values matter, and its unsigned overflow wraps by definition.
void Mix(std::uint64_t& h, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
}

// A small level: a floor, ramps, a trigger, a kinematic sweeper and a crowd of bodies that the
// run keeps kicking, so contacts, sleeping and waking all happen.
std::uint64_t RunLevel() {
    World world;
    PhysicsWorld& physics = *InstallPhysics(world);
    // Every third body is put on layer 2 below, so those 8 of the 24 ignore each other but can
    // still meet the rest.
    physics.IgnoreLayerCollision(2, 2);
    auto box = [&](Vector3 p, Vector3 size, Vector3 euler, bool trigger = false) {
        GameObject* o = world.CreateObject("box");
        o->transform().SetPosition(p);
        o->transform().SetEulerAngles(euler);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    };
    box({0, -0.5f, 0}, {30, 1, 30}, {});
    box({0, 1, 6}, {6, 0.3f, 6}, {-20, 0, 0});
    box({-6, 1, 0}, {6, 0.3f, 6}, {0, 0, 25});
    box({0, 1, 0}, {3, 2, 3}, {}, true);
    GameObject* sweeper = box({-10, 0.5f, -8}, {1, 1, 6}, {});
    auto* sweeperBody = sweeper->AddComponent<Rigidbody>();
    sweeperBody->SetKinematic(true);

    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject* o = world.CreateObject("body");
        o->layer = i % 3 == 0 ? 2 : 0;
        // Body 13 starts at x = 1 - 2.5 = -1.5, y = 2 + 2 = 4, z = 1 - 1.5 = -0.5. The x and z
        // pair repeats after 12 bodies, when y is 2 higher, so no two start in the same place.
        o->transform().SetPosition({static_cast<float>(i % 6) - 2.5f, 2.0f + static_cast<float>(i / 6),
                                    static_cast<float>(i % 4) - 1.5f});
        if (i % 2 == 0) {
            o->AddComponent<SphereCollider>()->radius = 0.3f + 0.05f * static_cast<float>(i % 3);
        } else {
            auto* c = o->AddComponent<CapsuleCollider>();
            c->radius = 0.2f;
            c->height = 1.0f;
            // Only odd i come here, and 1, 3, 5 give directions 1, 0, 2, so all three axes occur.
            c->direction = i % 3;
        }
        auto* b = o->AddComponent<Rigidbody>();
        b->SetMass(1.0f + static_cast<float>(i % 5));
        b->SetDrag(0.1f * static_cast<float>(i % 4));
        bodies.push_back(b);
    }

    std::uint64_t h = 1469598103934665603ull;
    for (int t = 0; t < kTicks; ++t) {
        // Derived from the tick number rather than summed up, so no rounding error builds up. The
        // sweep takes 400 ticks, or 8 s, and then the target jumps back to the start.
        const float phase = static_cast<float>(t % 400) / 400.0f;
        sweeperBody->MovePosition({-10.0f + 20.0f * phase, 0.5f, -8.0f + 16.0f * phase});
        // The kicks depend only on the tick and the body's index, so each run gets the same input.
        if (t % 150 == 0)
            for (std::size_t i = 0; i < bodies.size(); ++i)
                bodies[i]->AddForce(
                    {static_cast<float>(i % 3) - 1.0f, 4.0f, static_cast<float>(i % 5) - 2.0f},
                    i % 2 ? ForceMode::VelocityChange : ForceMode::Impulse);
        world.Frame(0.02);
        // Bodies are hashed in the order they were created, which does not depend on their
        // addresses.
        for (const Rigidbody* b : bodies) {
            const Vector3 p = b->transform().position();
            Mix(h, p.x);
            Mix(h, p.y);
            Mix(h, p.z);
        }
    }
    return h;
}

std::uint64_t& FirstRun() {
    // A static local is computed on the first call only, so whichever test comes first pays for
    // the run and each test also works alone.
    static std::uint64_t h = RunLevel();
    return h;
}

TEST(PhysicsDeterminism, RebuiltWorldGivesIdenticalPositions) {
    const std::uint64_t first = FirstRun();
    const std::uint64_t second = RunLevel();
    EXPECT_EQ(first, second);
}

// Run by the test below in a child process; prints its hash when asked to.
TEST(PhysicsDeterminism, ChildRun) {
    // In an ordinary run of the suite this skips, which saves a whole simulation.
    if (!std::getenv("REBOUND_DETERMINISM_CHILD"))
        GTEST_SKIP() << "run by SecondProcessGivesIdenticalPositions";
    // The sscanf pattern in the next test must match this text exactly; change both together.
    std::printf("determinism-hash=%llu\n", static_cast<unsigned long long>(FirstRun()));
}

TEST(PhysicsDeterminism, SecondProcessGivesIdenticalPositions) {
    // The child inherits the variable, so this stops it from starting a child of its own.
    if (std::getenv("REBOUND_DETERMINISM_CHILD")) GTEST_SKIP();
    // popen goes through a shell, where /proc/self would no longer mean this process, so the path
    // spells out the process id.
    const std::string cmd = "REBOUND_DETERMINISM_CHILD=1 /proc/" + std::to_string(::getpid()) +
                            "/exe --gtest_filter=PhysicsDeterminism.ChildRun";
    // The deleter closes the pipe and waits for the child even when an ASSERT below returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char line[512];
    unsigned long long child = 0;
    bool found = false;
    // The test framework prints lines of its own around the hash, so each line is tried, and only
    // one with the prefix and a number gives 1.
    while (std::fgets(line, sizeof line, pipe.get()))
        if (std::sscanf(line, "determinism-hash=%llu", &child) == 1) found = true;
    ASSERT_TRUE(found) << "the child run printed no hash";
    EXPECT_EQ(child, FirstRun());
}

}  // namespace
}  // namespace rb::testing
