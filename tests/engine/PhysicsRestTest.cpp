// Things at rest: still kinematic bodies and the triggers riding them sleep, and wake when moved or
// touched; a pair of sleepers keeps its touch (no exit while they sleep, one when they part).
#include <functional>

#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

class PhysicsRestTest : public PhysicsFixture {
  protected:
    // A kinematic platform with a trigger riding on it, and a ball resting on the platform.
    struct Stage {
        GameObject* platform;
        Rigidbody* body;
        ContactRecorder* zone;  // on the trigger's object
        GameObject* ball;
        float x;
    };
    Stage Build(float x = 0) {
        Stage s;
        s.x = x;
        s.platform = Box("platform", {x, -0.5f, 0}, {6, 1, 6});
        s.body = s.platform->AddComponent<Rigidbody>();
        s.body->SetKinematic(true);
        GameObject* trigger = Box("zone", {x, 1, 0}, {2, 1, 2}, 0, true);
        trigger->transform().SetParent(&s.platform->transform());
        s.zone = trigger->AddComponent<ContactRecorder>();
        s.ball = Ball("ball", {x + 2.2f, 0.5f, 0});
        return s;
    }
    Rigidbody& BodyOf(GameObject* o) { return *o->GetComponent<Rigidbody>(); }
};

TEST_F(PhysicsRestTest, StillKinematicBodiesSleepAndWakeWhenMovedOrTouched) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> act;
    };
    const Case cases[] = {
        {"moved to a target",
         [](Stage& s) {
             s.body->MovePosition({s.x + 0.5f, -0.5f, 0});
         }},
        {"turned to a target", [](Stage& s) { s.body->MoveRotation(Quaternion::Euler(0, 10, 0)); }},
        {"its transform set",
         [](Stage& s) {
             s.platform->transform().SetPosition({s.x, -0.45f, 0});
         }},
        {"touched by a falling crate",
         [this](Stage& s) {
             Ball("crate", {s.x - 2, 3, 0});
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s = Build(x += 20);
        Tick(300);  // well past the time a still body (and then what rests on it) takes to sleep
        ASSERT_TRUE(s.body->IsSleeping());
        ASSERT_TRUE(BodyOf(s.ball).IsSleeping());
        c.act(s);
        bool woke = false;
        for (int i = 0; i < 60 && !woke; ++i) {
            Tick();
            woke = !s.body->IsSleeping();
        }
        EXPECT_TRUE(woke);
        Tick(2);
        EXPECT_FALSE(BodyOf(s.ball).IsSleeping()) << "an awake platform wakes what rests on it";
        EXPECT_GT(s.ball->transform().position().y, 0.45f) << "still on the platform";
    }
}

// The trigger rides a sleeping platform: moved onto a sleeping ball it meets it at once, and the
// ball asleep inside it neither leaves nor re-enters until the platform takes the trigger away.
TEST_F(PhysicsRestTest, ATriggerOnASleepingBodyMeetsSleepersWhenItMoves) {
    Stage s = Build();
    Tick(300);
    ASSERT_TRUE(s.body->IsSleeping());
    ASSERT_EQ(s.zone->Count("trigger enter"), 0);
    for (int i = 1; i <= 10; ++i) {
        s.body->MovePosition({0.2f * static_cast<float>(i), -0.5f, 0});
        Tick();
    }
    EXPECT_EQ(s.zone->Count("trigger enter"), 1);
    Tick(300);  // all asleep again, the ball inside the trigger
    ASSERT_TRUE(s.body->IsSleeping());
    ASSERT_TRUE(BodyOf(s.ball).IsSleeping());
    EXPECT_EQ(s.zone->Count("trigger enter"), 1);
    EXPECT_EQ(s.zone->Count("trigger exit"), 0);
    s.platform->transform().SetPosition({-6, -0.5f, 0});  // the trigger goes, the ball falls
    Tick(5);
    EXPECT_EQ(s.zone->Count("trigger exit"), 1);
}

// A ball asleep on the floor is still touching it; once woken and rolled off it leaves once.
TEST_F(PhysicsRestTest, SleepersKeepTheirTouchUntilTheyPart) {
    Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    auto* seen = ball->AddComponent<ContactRecorder>();
    Tick(300);
    ASSERT_TRUE(BodyOf(ball).IsSleeping());
    EXPECT_EQ(seen->Count("enter"), 1);
    EXPECT_EQ(seen->Count("exit"), 0);
    BodyOf(ball).SetVelocity({0, 5, 0});
    Tick(20);
    EXPECT_EQ(seen->Count("exit"), 1);
    EXPECT_EQ(seen->Count("enter"), 1);
}

// A kinematic body with nothing solid is kept out of the library's world (its trigger rides it
// there alone); a collider added makes it solid, in the world and pushing; taken away, out again.
// A dynamic body without a shape stays in, and falls.
TEST_F(PhysicsRestTest, BodiesWithoutAShapeStayOutOfTheSimulationUntilTheyHaveOne) {
    GameObject* mover = world.CreateObject("mover");
    auto* body = mover->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    GameObject* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    zone->transform().SetParent(&mover->transform());
    GameObject* ball = Ball("ball", {3, 0.5f, 0});
    BodyOf(ball).SetUseGravity(false);
    Tick();
    EXPECT_EQ(physics.simulatedObjectCount(), 2u) << "the trigger and the ball";
    auto* solid = mover->AddComponent<BoxCollider>();
    Tick();
    EXPECT_EQ(physics.simulatedObjectCount(), 3u);
    for (int i = 1; i <= 30; ++i) {
        body->MovePosition({0.1f * static_cast<float>(i), 0, 0});
        Tick();
    }
    EXPECT_GT(ball->transform().position().x, 3.5f) << "pushed by the mover";
    Tick(150);
    EXPECT_TRUE(body->IsSleeping()) << "made solid while kinematic, it still sleeps once still";
    solid->SetEnabled(false);
    Tick();
    EXPECT_EQ(physics.simulatedObjectCount(), 2u);
    body->SetKinematic(false);
    body->SetUseGravity(true);
    Tick(10);
    EXPECT_EQ(physics.simulatedObjectCount(), 3u);
    EXPECT_LT(mover->transform().position().y, -0.1f) << "dynamic: it falls";
}

}  // namespace
}  // namespace rb::testing
