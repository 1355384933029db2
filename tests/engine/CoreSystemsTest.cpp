// The world's systems while the frame walks them, and the checks of broken invariants: a system
// installed on first use from a contact callback joins safely; a system added by hand during the
// walk and a component asked for a world it does not have are reported and handled.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/fx/ObjectPool.h"
#include "engine/tween/TweenSystem.h"

namespace rb {
namespace {

// Counts the physics steps it is given.
class StepCounter : public WorldSystem {
  public:
    void FixedStep(World&, float) override { ++steps; }
    int steps = 0;
};

// Uses the tweens and the pool for the first time when it lands: a tween raises its object's
// scale to 2 over 0.1 s.
class LandingTween : public Component {
  public:
    void OnCollisionEnter(const Collision&) override {
        if (landed) return;
        landed = true;
        ObjectPool::Of(world());
        Transform& t = transform();
        TweenSystem::Of(world()).To(
            this, [&t] { return t.localScale().x; },
            [&t](float v) {
                t.SetLocalScale({v, v, v});
            },
            2.0f, 0.1f);
    }
    bool landed = false;
};

class CoreSystems : public testing::PhysicsFixture {};

TEST_F(CoreSystems, FirstUseFromAContactCallbackJoinsAfterTheWalk) {
    // The physics system walks first; the list is full, so a system joining in place would move
    // it under the walk.
    auto* after = world.AddSystem(std::make_unique<StepCounter>());
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 1, 0});
    auto* user = ball->AddComponent<LandingTween>();
    ASSERT_EQ(world.GetSystem<TweenSystem>(), nullptr);
    int ticks = 0;
    while (!user->landed && ticks < 200) {
        Tick();
        ++ticks;
    }
    ASSERT_TRUE(user->landed);
    EXPECT_EQ(after->steps, ticks);  // the system after physics kept its step in the landing tick
    ASSERT_NE(world.GetSystem<TweenSystem>(), nullptr);
    EXPECT_NE(world.GetSystem<ObjectPool>(), nullptr);
    Tick(10);  // 0.2 s: the tween, joined, has run to its end
    EXPECT_FLOAT_EQ(ball->transform().localScale().x, 2.0f);
    EXPECT_EQ(after->steps, ticks + 10);
}

// Adds a system by hand from inside its own step.
class GreedySystem : public WorldSystem {
  public:
    void FixedStep(World& w, float) override {
        if (!added) added = w.AddSystem(std::make_unique<StepCounter>());
    }
    StepCounter* added = nullptr;
};

TEST_F(CoreSystems, BrokenInvariantsAreReportedAndHandled) {
#ifdef NDEBUG
    // Release: one line names the invariant, and the call is handled safely.
    auto* greedy = world.AddSystem(std::make_unique<GreedySystem>());
    ::testing::internal::CaptureStderr();
    Tick();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("broken invariant: a system added while the frame walks the systems"),
              std::string::npos)
        << err;
    ASSERT_NE(greedy->added, nullptr);
    EXPECT_EQ(greedy->added->steps, 0);  // joined after the walk
    Tick();
    EXPECT_EQ(greedy->added->steps, 1);

    GameObject loose("Loose");
    auto* c = loose.AddComponent<LandingTween>();
    ::testing::internal::CaptureStderr();
    c->world().Log("nowhere");  // a detached world, never run
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("broken invariant: a component's world asked for before it lives in one"),
              std::string::npos)
        << err;
    EXPECT_NE(&c->world(), &world);
#else
    // Debug: the broken invariant stops the program with its name.
    GameObject loose("Loose");
    auto* c = loose.AddComponent<LandingTween>();
    EXPECT_DEATH(c->world(), "broken invariant: a component's world asked for");
    world.AddSystem(std::make_unique<GreedySystem>());
    EXPECT_DEATH(Tick(), "broken invariant: a system added while the frame walks the systems");
#endif
}

}  // namespace
}  // namespace rb
