// Bodies, colliders, contacts, triggers, the layer matrix and casts, against real Bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

using PhysicsTest = PhysicsFixture;

// The loop repeats the engine's arithmetic beside it: gravity goes into the speed first, and the
// new speed then moves the ball. The order matters, since moving before adding gravity would leave
// y higher by 9.81 * 50 * kStep * kStep after the 50 steps, well outside the tolerance.
TEST_F(PhysicsTest, FreeFallFollowsTheStepFormula) {
    GameObject* ball = Ball("ball", {0, 100, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    float v = 0, y = 100;
    for (int i = 0; i < 50; ++i) {
        Tick();
        v += -9.81f * kStep;
        y += v * kStep;
        // Asserted inside the loop, so the first step that departs from the formula ends the test
        // and names itself. The position is compared once at the end, where the rounding of 50
        // steps has added up, hence the wider tolerance there.
        ASSERT_NEAR(body->velocity().y, v, 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(ball->transform().position().y, y, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, DragDividesTheVelocityEachStep) {
    for (const float drag : {0.5f, 2.0f, 10.0f}) {
        GameObject* ball = Ball("ball", {0, 1000, 0});
        auto* body = ball->GetComponent<Rigidbody>();
        body->SetDrag(drag);
        body->SetVelocity({4, 0, 0});
        float vx = 4, vy = 0;
        for (int i = 0; i < 40; ++i) {
            Tick();
            vx = vx / (1 + drag * kStep);
            // Gravity is added before the division, so drag also damps the speed gained in the
            // same step. The fall therefore settles at -9.81 / drag, about -0.98 for drag 10.
            vy = (vy - 9.81f * kStep) / (1 + drag * kStep);
            ASSERT_NEAR(body->velocity().x, vx, 1e-4f) << "drag " << drag << " step " << i;
            ASSERT_NEAR(body->velocity().y, vy, 1e-4f) << "drag " << drag << " step " << i;
        }
        // The ball goes before the next drag value is tried, so no contact between old and new
        // balls can disturb the predicted speeds.
        world.Destroy(ball);
        Tick();
    }
}

TEST_F(PhysicsTest, KinematicBodyIsMovedOnlyByItsOwner) {
    GameObject* platform = Box("platform", {0, 0, 0}, {4, 0.5f, 4});
    auto* pb = platform->AddComponent<Rigidbody>();
    pb->SetKinematic(true);
    // The last argument is a mass of 50, so a platform that gave way under load would show it
    // clearly.
    GameObject* ball = Ball("ball", {0, 2, 0}, 0.5f, 50.0f);
    Tick(100);
    EXPECT_EQ(platform->transform().position(), (Vector3{0, 0, 0}));  // gravity and the heavy ball do nothing
    // Half the platform's height plus the ball's radius: 0.25 + 0.5 = 0.75.
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.05f);        // the ball rests on it

    // Moved by its owner, it carries the ball up.
    for (int i = 1; i <= 25; ++i) {
        // One new target per step, 0.02 higher each time, reaches 0.5 after 25 steps. Going there
        // in small moves gives the platform an upward speed that the contact can pass to the ball.
        pb->MovePosition({0, 0.02f * static_cast<float>(i), 0});
        Tick();
    }
    EXPECT_NEAR(platform->transform().position().y, 0.5f, 1e-5f);
    // Riding on the platform the ball would be near 0.5 + 0.75 = 1.25. The looser bound allows for
    // contact softness but still fails if the platform passes through the ball.
    EXPECT_GT(ball->transform().position().y, 1.1f);
}

// Parked for seconds (the step stops re-deriving its velocity), a kinematic paddle swept by its
// owner into a ball still hands the ball its speed.
TEST_F(PhysicsTest, ParkedKinematicBodyStillPushesWhenMoved) {
    // Without gravity the ball stays where it is put, so the paddle is the one thing that can give
    // it speed.
    physics.SetGravity({});
    GameObject* paddle = Box("paddle", {-2, 0, 0}, {0.5f, 2, 2});
    auto* pb = paddle->AddComponent<Rigidbody>();
    pb->SetKinematic(true);
    GameObject* ball = Ball("ball", {0, 0, 0});
    Tick(150);
    ASSERT_EQ(paddle->transform().position(), (Vector3{-2, 0, 0}));
    constexpr float kSpeed = 3.0f;
    // The paddle's front face starts at -1.75 and the ball's near side is at -0.5. At 0.06 a step
    // the gap of 1.25 closes after about 21 steps, which leaves roughly half the loop for pushing.
    float x = -2.0f;
    float fastest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        x += kSpeed * kStep;
        pb->MovePosition({x, 0, 0});
        Tick();
        // The highest speed is kept because the ball stands still for the first part of the sweep
        // and the step of first contact is not fixed.
        fastest = std::max(fastest, ball->GetComponent<Rigidbody>()->velocity().x);
    }
    EXPECT_NEAR(paddle->transform().position().x, x, 1e-4f);
    EXPECT_GT(fastest, 0.9f * kSpeed);  // pushed at the paddle's speed, not only shoved out of it
    // With the paddle's half thickness of 0.25 and the ball's radius of 0.5, the ball in front
    // sits at least 0.75 ahead of the paddle's centre. The bound leaves 0.05 for overlap and fails
    // if the ball was passed through.
    EXPECT_GT(ball->transform().position().x, x + 0.7f);
}

// A body asleep on the floor and then made kinematic stands still: what rests on it is not
// kicked by a speed left over from before it slept.
TEST_F(PhysicsTest, SleepingBodyMadeKinematicDoesNotKick) {
    // The stack is built already in place: floor top at 0, crate from 0 to 1, ball centre at 1.5.
    // It can settle and sleep without first falling.
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = Box("crate", {0, 0.5f, 0}, {2, 1, 2});
    auto* cb = crate->AddComponent<Rigidbody>();
    GameObject* ball = Ball("ball", {0, 1.5f, 0});
    auto* ballBody = ball->GetComponent<Rigidbody>();
    Tick(200);
    ASSERT_TRUE(cb->IsSleeping());
    ASSERT_TRUE(ballBody->IsSleeping());
    // The height is taken after settling and not assumed to be 1.5, so the small overlap of
    // resting contacts does not count as movement.
    const Vector3 rest = ball->transform().position();
    cb->SetKinematic(true);
    float fastest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Tick();
        // The absolute value is used so that a jolt either up or down is caught, even if it lasts
        // a single step.
        fastest = std::max(fastest, std::fabs(ballBody->velocity().y));
    }
    EXPECT_LT(fastest, 0.05f);
    EXPECT_NEAR(ball->transform().position().y, rest.y, 0.01f);
}

// Each round freezes one position axis and throws the ball, with speed on that axis too, at a
// floor and a plate tilted two ways. Gravity, the throw and the slanted contact thus all try to
// move the frozen coordinate.
TEST_F(PhysicsTest, FrozenAxesStayExactly) {
    struct Case {
        RigidbodyConstraints freeze;
        int axis;
    };
    const Case cases[] = {{RigidbodyConstraints::FreezePositionX, 0},
                          {RigidbodyConstraints::FreezePositionY, 1},
                          {RigidbodyConstraints::FreezePositionZ, 2}};
    for (const Case& c : cases) {
        Box("floor", {0, -1, 0}, {20, 1, 20});
        Box("tilted", {0, 0, 2}, {4, 0.2f, 4})->transform().SetEulerAngles({30, 0, 20});
        GameObject* ball = Ball("ball", {0.3f, 3, 1});
        auto* body = ball->GetComponent<Rigidbody>();
        // Rotation is frozen as well, because contact with the slope would otherwise spin the ball
        // and the rotation check below would fail.
        body->SetConstraints(c.freeze | RigidbodyConstraints::FreezeRotation);
        body->SetVelocity({2, 3, 2});
        const Quaternion r0 = ball->transform().rotation();
        const Vector3 p0 = ball->transform().position();
        const float start[3] = {p0.x, p0.y, p0.z};
        Tick(150);
        const Vector3 p = ball->transform().position();
        const float now[3] = {p.x, p.y, p.z};
        // Compared without a tolerance: the frozen coordinate must be the very same float after
        // 150 steps, so even correcting a small drift afterwards would not do.
        EXPECT_EQ(now[c.axis], start[c.axis]) << "axis " << c.axis;
        // The next axis round must have changed, which shows the ball really moved. For Z, axis 2,
        // (2 + 1) % 3 gives X.
        EXPECT_NE(now[(c.axis + 1) % 3], start[(c.axis + 1) % 3]) << "axis " << c.axis;
        EXPECT_EQ(ball->transform().rotation(), r0);
        // Clears the scene for the next axis. Calling Destroy while walking the list depends on
        // the list not changing during the loop, and the Tick afterwards lets the world catch up
        // before new objects are made.
        for (const auto& o : world.objects()) world.Destroy(o.get());
        Tick();
    }
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndImpulseDoesNot) {
    physics.SetGravity({});
    // The same push of 10 gives a speed of 10 for VelocityChange at each mass, while Impulse gives
    // 20, 5 and 1 for masses 0.5, 2 and 10.
    for (const float mass : {0.5f, 2.0f, 10.0f}) {
        auto* a = Ball("a", {0, 0, 0}, 0.5f, mass)->GetComponent<Rigidbody>();
        // Ten units aside and pushed the same way along z, so the two balls never meet.
        auto* b = Ball("b", {10, 0, 0}, 0.5f, mass)->GetComponent<Rigidbody>();
        a->AddForce({0, 0, 10}, ForceMode::VelocityChange);
        b->AddForce({0, 0, 10}, ForceMode::Impulse);
        // Read before any Tick: both modes must show in the velocity at once, not at the next
        // step.
        EXPECT_FLOAT_EQ(a->velocity().z, 10.0f) << "mass " << mass;
        EXPECT_FLOAT_EQ(b->velocity().z, 10.0f / mass) << "mass " << mass;
        Tick();
        // One step at the new speed covers 10 * kStep. A push that was applied again during the
        // step would carry the ball further.
        EXPECT_NEAR(a->transform().position().z, 10.0f * kStep, 1e-5f);
        for (const auto& o : world.objects()) world.Destroy(o.get());
        Tick();
    }
}

TEST_F(PhysicsTest, OneContactEntryPerPairThatBeginsToTouch) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("ball", {0, 2, 0});
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    auto* floorLog = floor->AddComponent<ContactRecorder>();
    Tick(150);  // falls, lands, rests
    // One entry after 150 steps means that the steps spent resting add no more, and with no exit
    // below it the landing has not bounced into a second touch either.
    ASSERT_EQ(ballLog->Count("enter"), 1);
    ASSERT_EQ(floorLog->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("exit"), 0);
    const auto& mine = ballLog->entries.front();
    EXPECT_EQ(mine.other, "floor");
    ASSERT_FALSE(mine.contacts.empty());
    // The floor's centre is at -0.5 and it is 1 high, so its top, where the two meet, is at y = 0.
    EXPECT_NEAR(mine.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(mine.contacts[0].point.x, 0.0f, 0.05f);
    EXPECT_NEAR(mine.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    // The ball drops 1.5 before its lower side reaches the floor, which gives sqrt(2 * 9.81 *
    // 1.5), about 5.4. The recorded speed must therefore be the one from before the solver stopped
    // the ball.
    EXPECT_LT(mine.relativeVelocity.y, -5.0f)
        << mine.relativeVelocity.y;  // the falling speed, not the rest after
    EXPECT_EQ(floorLog->entries.front().other, "ball");
    // Each side's record has the normal pointing towards itself, so the floor sees the same
    // contact with the opposite sign.
    EXPECT_NEAR(floorLog->entries.front().contacts[0].normal.y, -1.0f, 1e-3f);

    // Thrown up it leaves (one exit) and lands again (a second entry).
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    // Thrown up at 5, the ball is in the air for about 2 * 5 / 9.81, a little over one second. The
    // 150 steps are three seconds, enough to land and rest again.
    Tick(150);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 2);
}

// The body sits on the root and the sphere on its child. One touch must reach recorders on both
// objects: the one that owns the collider and the one that owns the body.
TEST_F(PhysicsTest, ContactsReachTheBodyObjectOfAChildCollider) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* root = world.CreateObject("root");
    root->transform().SetPosition({0, 2, 0});
    root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactRecorder>();
    GameObject* child = world.CreateObject("child", &root->transform());
    child->AddComponent<SphereCollider>();
    auto* childLog = child->AddComponent<ContactRecorder>();
    Tick(120);
    EXPECT_EQ(rootLog->Count("enter"), 1);
    EXPECT_EQ(childLog->Count("enter"), 1);
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.05f);  // the child's sphere holds the body up
}

TEST_F(PhysicsTest, ReparentedAndMovedCollidersFollowTheirBody) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* root = world.CreateObject("root");
    root->transform().SetPosition({0, 3, 0});
    auto* body = root->AddComponent<Rigidbody>();
    // Without this the root would tip over on its small foot, and its height would no longer
    // follow from the foot's offset.
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* foot = Box("foot", {5, 5, 5}, {1, 1, 1});  // static until it joins the body
    Tick();
    // A collider with no body above it reports none; the same collider must report the new body
    // once it has been reparented.
    EXPECT_EQ(foot->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    foot->transform().SetParent(&root->transform(), false);
    // Set after joining, because a local position is measured from the current parent. It puts the
    // foot's centre one unit below the root.
    foot->transform().SetLocalPosition({0, -1, 0});
    Tick(120);
    EXPECT_EQ(foot->GetComponent<Collider>()->attachedRigidbody(), body);
    // The foot's centre is 1 below the root and its underside another 0.5, so the root stands at
    // 1.5.
    EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f);  // stands on its foot

    // The foot shortens: moved within the body, it lets it down.
    foot->transform().SetLocalPosition({0, -0.5f, 0});
    Tick(120);
    // With the offset shortened to 0.5 the sum is 0.5 + 0.5 = 1. The collider moved within its
    // body, and the body itself was never moved by the test.
    EXPECT_NEAR(root->transform().position().y, 1.0f, 0.05f);
}

// A ball asleep on a tile notices whatever happens to its tile; the balls asleep on the other
// tiles sleep on through it.
TEST_F(PhysicsTest, AChangedColliderWakesWhatRestsOnItAndNothingElse) {
    // One way of changing a tile, with the outcome for its ball. The change touches the tile alone
    // and never wakes the ball, so any waking has to come from the physics.
    struct Case {
        const char* name;
        bool tileIsBody;  // a body held still by its constraints, asleep too
        std::function<void(World&, GameObject& tile)> change;
        float ballY;  // where the ball that rested on the tile is a second later (falling: below)
    };
    // A ballY below -1 is read as an upper limit and a higher one as a resting place. The tile
    // moved down has its top at -1, so its ball rests at -0.5. With no tile left, a second of free
    // fall takes the ball from 0.5 to about -4.4, past the limit of -4.
    const std::vector<Case> cases = {
        {"moved down", false,
         [](World&, GameObject& t) {
             t.transform().Translate({0, -1, 0});
         },
         -0.5f},
        {"made a trigger", false, [](World&, GameObject& t) { t.GetComponent<Collider>()->isTrigger = true; },
         -4.0f},
        {"its centre moved from under it", false,
         [](World&, GameObject& t) {
             t.GetComponent<BoxCollider>()->center = {0, 0, 5};
         },
         -4.0f},
        {"collider disabled", false,
         [](World&, GameObject& t) { t.GetComponent<Collider>()->SetEnabled(false); }, -4.0f},
        {"destroyed", false, [](World& w, GameObject& t) { w.Destroy(&t); }, -4.0f},
        {"a body, destroyed", true, [](World& w, GameObject& t) { w.Destroy(&t); }, -4.0f},
    };
    std::vector<GameObject*> tiles, balls;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Tiles 4 wide stand 20 apart, so no ball can reach a neighbour's tile and a ball that
        // wakes has been woken wrongly.
        const float x = 20.0f * static_cast<float>(i);
        tiles.push_back(Box(std::string("tile ") + cases[i].name, {x, -0.5f, 0}, {4, 1, 4}));
        if (cases[i].tileIsBody) {
            auto* held = tiles.back()->AddComponent<Rigidbody>();
            // With no gravity and every axis frozen the body holds the ball up just as a static
            // tile does, but its removal goes through a body's destruction instead of a static
            // collider's.
            held->SetUseGravity(false);
            held->SetConstraints(RigidbodyConstraints::FreezeAll);
        }
        balls.push_back(Ball(std::string("ball ") + cases[i].name, {x, 0.5f, 0}));
    }
    auto asleep = [](GameObject* o) { return o->GetComponent<Rigidbody>()->IsSleeping(); };
    Tick(200);  // long enough to fall asleep
    // Checked for all the balls before the first change. A ball already awake here would make the
    // later checks on sleepers meaningless.
    for (GameObject* b : balls) ASSERT_TRUE(asleep(b)) << b->name;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].change(world, *tiles[i]);
        Tick(50);
        const float y = balls[i]->transform().position().y;
        if (cases[i].ballY < -1)
            EXPECT_LT(y, cases[i].ballY) << cases[i].name;
        else
            EXPECT_NEAR(y, cases[i].ballY, 0.05f) << cases[i].name;
        // Looks only at the tiles not yet changed, since the earlier balls have already been woken
        // or are falling. The last ball must therefore sleep through each of the changes before
        // its own.
        for (std::size_t k = i + 1; k < cases.size(); ++k) {
            EXPECT_TRUE(asleep(balls[k])) << balls[k]->name << " woken when tile " << cases[i].name;
            EXPECT_NEAR(balls[k]->transform().position().y, 0.5f, 0.05f) << balls[k]->name;
        }
    }
}

// Game code may edit a static collider's fields without moving it; the next step must use them.
TEST_F(PhysicsTest, StaticColliderFieldEditsApplyAtTheNextStep) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* ball = Ball("ball", {0, 1, 0});
    GameObject* shelf = Box("shelf", {10, -0.5f, 0}, {4, 1, 4});
    // Off centre on purpose: the shelf reaches from 8 to 12, so the ball at 11.5 is held up near
    // its end.
    GameObject* other = Ball("other", {11.5f, 1, 0});
    Tick(40);  // both at rest, not yet asleep
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    ASSERT_NEAR(other->transform().position().y, 0.5f, 0.05f);

    floor->GetComponent<BoxCollider>()->isTrigger = true;
    // The shelf now ends at 10.5 while the ball's near side is at 11, so nothing is left beneath
    // it.
    shelf->GetComponent<BoxCollider>()->size = {1, 1, 4};  // no longer under the other ball
    // In 30 steps, 0.6 seconds, a freed ball falls about 1.8 units. The limit of -0.5 is passed
    // with room to spare if the edits were taken up promptly.
    Tick(30);
    EXPECT_LT(ball->transform().position().y, -0.5f);
    EXPECT_LT(other->transform().position().y, -0.5f);
}

// The ball spends several steps inside the zone, yet both sides must get one enter, and the zone
// one exit once the ball is through.
TEST_F(PhysicsTest, TriggerEntriesOncePerOverlap) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->AddComponent<ContactRecorder>();
    GameObject* ball = Ball("ball", {0, 4, 0});
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    Tick(100);  // falls right through
    EXPECT_LT(ball->transform().position().y, -3.0f);
    EXPECT_EQ(zoneLog->Count("trigger enter"), 1);
    EXPECT_EQ(zoneLog->Count("trigger exit"), 1);
    EXPECT_EQ(ballLog->Count("trigger enter"), 1);
    EXPECT_EQ(ballLog->entries.front().other, "zone");
    // A trigger overlap must not also be recorded as a solid contact, which the recorder counts
    // under the separate name "enter".
    EXPECT_EQ(zoneLog->Count("enter"), 0);
}

TEST_F(PhysicsTest, TriggerEntriesForTransformMovedBodies) {
    struct Case {
        const char* name;
        bool kinematic;
    };
    // Kinematic and dynamic bodies are run through the same scene, since the overlap must be
    // noticed whichever kind has its transform set.
    for (const Case c : {Case{"kinematic", true}, Case{"dynamic", false}}) {
        GameObject* zone = Box("zone", {5, 0, 0}, {2, 2, 2}, 0, true);
        auto* zoneLog = zone->AddComponent<ContactRecorder>();
        GameObject* mover = Ball("mover", {0, 0, 0});
        auto* body = mover->GetComponent<Rigidbody>();
        // Keeps the dynamic mover on the line y = 0; it is placed afresh each step, but should not
        // build up falling speed in between.
        body->SetUseGravity(false);
        body->SetKinematic(c.kinematic);
        for (int i = 0; i < 100; ++i) {
            // The mover goes from 0 to 9.9 in steps of 0.1. The zone spans 4 to 6 and the ball's
            // radius is 0.5, so they overlap while its centre is between 3.5 and 6.5, about 30
            // steps that must still count as one visit.
            mover->transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
            Tick();
        }
        EXPECT_EQ(zoneLog->Count("trigger enter"), 1) << c.name;
        EXPECT_EQ(zoneLog->Count("trigger exit"), 1) << c.name;
        for (const auto& o : world.objects()) world.Destroy(o.get());
        Tick();
    }
}

TEST_F(PhysicsTest, TriggerMeetsTriggerWhenOneSideHasABody) {
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto* zoneLog = zone->AddComponent<ContactRecorder>();
    Box("static trigger", {0, 0, 0}, {1, 1, 1}, 0, true);  // no body: never reported
    GameObject* sensor = Ball("sensor", {0, 5, 0});
    // The sensor is now a trigger too, but it keeps the falling body that Ball gave it, and that
    // is what makes the pair reportable.
    sensor->GetComponent<SphereCollider>()->isTrigger = true;
    Tick(80);
    // The static trigger lies wholly inside the zone from the start, so if pairs without a body
    // were reported the count would be 2.
    EXPECT_EQ(zoneLog->Count("trigger enter"), 1);
    EXPECT_EQ(zoneLog->entries.front().other, "sensor");
}

TEST_F(PhysicsTest, DisabledColliderReportsNothing) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* zone = Box("zone", {0, -5, 0}, {4, 2, 4}, 0, true);
    // Two ways of switching off are covered: the floor has its collider disabled, while the zone
    // has its whole object deactivated.
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    zone->SetActive(false);
    GameObject* ball = Ball("ball", {0, 2, 0});
    auto* log = ball->AddComponent<ContactRecorder>();
    Tick(100);
    EXPECT_TRUE(log->entries.empty());
    // Two seconds of free fall take the ball from 2 to about -17, past both the floor and the zone
    // beneath it.
    EXPECT_LT(ball->transform().position().y, -10.0f);

    // Enabled again, the floor stops the next ball.
    floor->GetComponent<BoxCollider>()->SetEnabled(true);
    // A fresh ball is needed because the first is already far below the floor. The zone stays
    // inactive, so the floor alone is being tested.
    GameObject* second = Ball("second", {0, 2, 0});
    Tick(100);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerMatrixLetsOneLayerPassThroughItself) {
    physics.SetGravity({});
    physics.IgnoreLayerCollision(2, 2);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(2, 2));
    // Ignoring layer 2 against itself must not spread to its pairs with other layers.
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 0));
    // Throws two balls at each other and returns whether the first got past the second's starting
    // point, with its number of solid contacts. At speed 5 for 60 steps it would cover 6 units,
    // from -2 to 4, if nothing were in the way.
    auto throwAt = [&](const char* name, int layerA, int layerB) {
        GameObject* a = Ball(std::string(name) + " a", {-2, 0, 0}, 0.5f, 1.0f, layerA);
        GameObject* b = Ball(std::string(name) + " b", {2, 0, 0}, 0.5f, 1.0f, layerB);
        a->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
        b->GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
        auto* log = a->AddComponent<ContactRecorder>();
        Tick(60);
        const bool passed = a->transform().position().x > 2.0f;
        const int contacts = log->Count("enter");
        // Both balls are removed before returning, since the next throw starts from the same two
        // places.
        world.Destroy(a);
        world.Destroy(b);
        Tick();
        return std::pair{passed, contacts};
    };
    // Of the three throws only layer 2 against itself passes. A ball of layer 2 still hits one of
    // layer 0, and two balls of layer 3 still hit each other.
    EXPECT_EQ(throwAt("same", 2, 2), (std::pair{true, 0}));
    EXPECT_EQ(throwAt("mixed", 2, 0), (std::pair{false, 1}));
    EXPECT_EQ(throwAt("other", 3, 3), (std::pair{false, 1}));
}

TEST_F(PhysicsTest, LayerMatrixChangeAlsoPartsPairsAlreadyTouching) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, 2);
    // Starts 0.1 above its resting height, so there is a real moment of first touch to be counted.
    GameObject* ball = Ball("ball", {0, 0.6f, 0}, 0.5f, 1.0f, 2);
    auto* log = ball->AddComponent<ContactRecorder>();
    Tick(30);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    ASSERT_EQ(log->Count("enter"), 1);

    // Ignored, the touching pair parts at the next step; allowed again, it touches at the next.
    physics.IgnoreLayerCollision(2, 2);
    // A single step: the pair must part although the shapes still overlap, which shows that the
    // new matrix reaches pairs already in touch and not just newly met ones.
    Tick();
    EXPECT_EQ(log->Count("exit"), 1);
    // Kept short. After three ignored steps in all, the ball has sunk only about 0.02, so it still
    // touches the floor's top when the pair is allowed again and can be pushed back up.
    Tick(2);
    physics.IgnoreLayerCollision(2, 2, false);
    Tick();
    EXPECT_EQ(log->Count("enter"), 2);
    Tick(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);  // pushed back up onto the floor

    physics.IgnoreLayerCollision(2, 2);
    // This time the pair stays ignored for 30 steps and the ball falls right through, giving the
    // second exit.
    Tick(30);
    EXPECT_LT(ball->transform().position().y, -0.5f);
    EXPECT_EQ(log->Count("exit"), 2);
    (void)floor;
}

TEST_F(PhysicsTest, RaycastRespectsTheMaskAndTriggers) {
    Box("near", {0, 0, 2}, {1, 1, 1}, 0);
    Box("far", {0, 0, 6}, {1, 1, 1}, 3);
    Box("zone", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, 3, true);
    Tick();
    // One ray along z with its mask and trigger choice. The faces it can meet are at 0.75 (zone),
    // 1.5 (near) and 5.5 (far).
    struct Case {
        LayerMask mask;
        bool triggers;
        const char* expect;  // nullptr: no hit
        float distance;
    };
    // Layer 3 holds both "far" and the trigger "zone". Without triggers the ray passes the zone
    // and the unmasked near box to reach 5.5; with them it stops at 0.75.
    const Case cases[] = {
        {LayerMask::Everything(), false, "near", 1.5f}, {LayerMask::Layer(3), false, "far", 5.5f},
        {LayerMask::Layer(3), true, "zone", 0.75f},     {LayerMask::Layer(5), false, nullptr, 0},
        {LayerMask::Layer(0), false, "near", 1.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr) << c.mask.value;
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    RaycastHit hit;
    // The near box's face is at 1.5, beyond this ray's end. The zone at 0.75 is within reach, but
    // triggers are left out unless asked for.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.0f, LayerMask::Everything(), hit));  // too short
    // An unbounded length must be accepted and still give a proper hit on the far box.
    EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, Mathf::Infinity, LayerMask::Layer(3), hit));
}

TEST_F(PhysicsTest, CastsNameTheChildColliderOfABody) {
    GameObject* root = world.CreateObject("root");
    auto* body = root->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    GameObject* a = Box("a", {0, 0, 3}, {1, 1, 1});
    GameObject* b = Box("b", {3, 0, 0}, {1, 1, 1});
    // The children are on different layers, so the casts below can tell whether the mask is
    // applied to each child or to the body as a whole.
    b->layer = 4;
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&root->transform());
    Tick();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({3, 0, -5}, {0, 0, 1}, 20.0f, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, b->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, body);
    // The same ray as before, now limited to layer 0. It meets b alone, which is on layer 4, so it
    // must miss even though b's sibling a is on layer 0.
    EXPECT_FALSE(physics.Raycast({3, 0, -5}, {0, 0, 1}, 20.0f, LayerMask::Layer(0), hit));
    ASSERT_TRUE(physics.SphereCast({0, 5, 3}, 0.25f, {0, -1, 0}, 10.0f, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, a->GetComponent<Collider>());
    // The point is where the sphere touches a's top at 0.5, not where the sphere's centre stops,
    // which is 0.25 higher.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

// Rays and sphere casts against each shape colliders build, probed where they just hit and just
// miss: a turned box's face, edge and corner, a sphere, a capsule's side and end, a body's child
// box, and casts that start touching. The answers are worked out from the geometry by hand: a box
// (here 2 wide, so its margin is 0.04) has its edges and corners rounded by its margin, which a
// swept sphere meets; a cast of radius r meets a shape when its centre comes within r of it.
TEST_F(PhysicsTest, CastsMeetEachShapeWhereItsGeometrySays) {
    physics.SetGravity({});
    const Quaternion turn = Quaternion::Euler(0, 30, 0);
    // The shapes stand 100 apart and the casts below are 10 long, so a cast can meet only the
    // shape it is aimed at.
    const Vector3 boxAt{0, 0, 0}, sphereAt{100, 0, 0}, capsuleAt{200, 0, 0}, bodyAt{300, 0, 0},
        uprightAt{400, 0, 0};
    Box("box", boxAt, {2, 2, 2})->transform().SetRotation(turn);
    GameObject* sphere = world.CreateObject("sphere");
    sphere->transform().SetPosition(sphereAt);
    sphere->AddComponent<SphereCollider>()->radius = 1.0f;
    GameObject* capsule = world.CreateObject("capsule");  // along x: core from -1 to 1, radius 0.5
    capsule->transform().SetPosition(capsuleAt);
    auto* k = capsule->AddComponent<CapsuleCollider>();
    k->radius = 0.5f;
    k->height = 3.0f;
    k->direction = 0;
    GameObject* upright = world.CreateObject("upright capsule");  // along y, radius 0.5
    upright->transform().SetPosition(uprightAt);
    upright->AddComponent<CapsuleCollider>()->radius = 0.5f;
    GameObject* root = world.CreateObject("body");
    root->transform().SetPosition(bodyAt);
    // The quarter turn makes the child's offset along local z point sideways in the world. A cast
    // that ignored the body's rotation would look for the child box in the wrong place.
    root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto* body = root->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    root->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* child = Box("child box", {}, {1, 1, 1});
    child->transform().SetParent(&root->transform());
    child->transform().SetLocalPosition({0, 0, 2});
    Tick(2);
    // Read back from the transform instead of being worked out, so the casts aim at the place the
    // hierarchy itself gives.
    const Vector3 childAt = child->transform().position();

    const Vector3 down{0, -1, 0};
    // Turns a point in the box's own axes into a world position, so the cases can be written as if
    // the box were not rotated.
    auto onBox = [&](Vector3 local) { return boxAt + turn * local; };
    // One cast and its expected answer. Misses leave distance, normal and point at their defaults,
    // which the loop does not look at.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float radius;        // 0: a ray
        const char* expect;  // nullptr: no hit
        float distance = 0;
        Vector3 normal, point;
    };
    const Vector3 boxIn = turn * Vector3{-1, 0, 0};
    // Curved hits are Pythagoras. For the box edge at z 1.2, the offset from the rounding's centre
    // is 0.24 and the reach 0.29, so the centre stops sqrt(0.0841 - 0.0576) = 0.163 before x =
    // 0.96, a distance of 1.877. The normal is (0.163, 0.24) / 0.29, and the point lies 0.04 along
    // it. At z 1.26 the offset is 0.30, over the reach, so it misses. The sphere's rim works alike
    // with reach 1.25 and offset 1.24, the capsule with reach 0.75 about its core.
    const Case cases[] = {
        // A ray meets the box's sharp faces; a sweep the faces grown by its radius.
        {"ray, box face", onBox({3, 0, 0.99f}), boxIn, 0, "box", 2.0f, turn * Vector3{1, 0, 0},
         onBox({1, 0, 0.99f})},
        {"ray, beside the box", onBox({3, 0, 1.01f}), boxIn, 0, nullptr},
        {"sweep, box face", onBox({3, 0, 0}), boxIn, 0.25f, "box", 1.75f, turn * Vector3{1, 0, 0},
         onBox({1, 0, 0})},
        // Past the face the sweep meets the edge rounded by 0.04 + 0.25 about (0.96, y, 0.96).
        {"sweep, box edge", onBox({3, 0, 1.2f}), boxIn, 0.25f, "box",
         3 - (0.96f + std::sqrt(0.0841f - 0.0576f)), turn * Vector3{0.561338f, 0, 0.827586f},
         onBox({0.982453f, 0, 0.993103f})},
        {"sweep, just on the edge", onBox({3, 0, 1.24f}), boxIn, 0.25f, "box",
         3 - (0.96f + std::sqrt(0.0841f - 0.0784f)), turn * Vector3{0.260337f, 0, 0.965517f},
         onBox({0.970413f, 0, 0.998621f})},
        {"sweep, beside the box", onBox({3, 0, 1.26f}), boxIn, 0.25f, nullptr},
        {"sweep, box face off its middle", onBox({3, 0.5f, 0.5f}), boxIn, 0.25f, "box", 1.75f,
         turn * Vector3{1, 0, 0}, onBox({1, 0.5f, 0.5f})},
        // Towards the box's side but climbing out of its reach before getting there.
        {"sweep, diagonally past the box", onBox({3, 0, 0}), turn * Vector3{-1, 1, 0}.Normalized(), 0.25f,
         nullptr},
        // ... and the corner rounded the same way about (0.96, 0.96, 0.96).
        {"sweep, box corner", onBox({3, 1.1f, 1.1f}), boxIn, 0.25f, "box", 3 - (0.96f + std::sqrt(0.0449f)),
         turn * Vector3{0.730676f, 0.482759f, 0.482759f}, onBox({0.989227f, 0.979310f, 0.979310f})},
        {"sweep, past the corner", onBox({3, 1.17f, 1.17f}), boxIn, 0.25f, nullptr},
        // Starting in touch: a hit at once when moving in, none when moving out or along.
        {"sweep starting in touch, moving in", onBox({1.1f, 0, 0}), boxIn, 0.25f, "box", 0,
         turn * Vector3{1, 0, 0}, onBox({1, 0, 0})},
        {"sweep starting in touch, moving out", onBox({1.1f, 0, 0}), -boxIn, 0.25f, nullptr},
        {"sweep starting in touch, moving along", onBox({1.1f, 0, 0}), {0, 1, 0}, 0.25f, nullptr},
        {"sweep starting with its centre inside", onBox({0.9f, 0, 0}), boxIn, 0.25f, "box", 0,
         turn * Vector3{1, 0, 0}, onBox({1, 0, 0})},
        {"ray starting inside", onBox({0.5f, 0, 0}), boxIn, 0, nullptr},

        {"ray, sphere",
         sphereAt + Vector3{0, 3, 0},
         down,
         0,
         "sphere",
         2.0f,
         {0, 1, 0},
         sphereAt + Vector3{0, 1, 0}},
        {"ray, beside the sphere", sphereAt + Vector3{1.01f, 3, 0}, down, 0, nullptr},
        {"sweep, sphere",
         sphereAt + Vector3{0, 3, 0},
         down,
         0.25f,
         "sphere",
         1.75f,
         {0, 1, 0},
         sphereAt + Vector3{0, 1, 0}},
        {"sweep, sphere's rim",
         sphereAt + Vector3{1.24f, 3, 0},
         down,
         0.25f,
         "sphere",
         3 - std::sqrt(1.5625f - 1.5376f),
         {0.992f, 0.126238f, 0},
         sphereAt + Vector3{0.992f, 0.126238f, 0}},
        {"sweep, beside the sphere", sphereAt + Vector3{1.26f, 3, 0}, down, 0.25f, nullptr},
        {"sweep starting in touch with the sphere",
         sphereAt + Vector3{0, 1.1f, 0},
         down,
         0.25f,
         "sphere",
         0,
         {0, 1, 0},
         sphereAt + Vector3{0, 1, 0}},
        {"sweep starting in touch, leaving the sphere",
         sphereAt + Vector3{0, 1.1f, 0},
         {0, 1, 0},
         0.25f,
         nullptr},

        {"sweep, capsule side",
         capsuleAt + Vector3{0.5f, 3, 0},
         down,
         0.25f,
         "capsule",
         2.25f,
         {0, 1, 0},
         capsuleAt + Vector3{0.5f, 0.5f, 0}},
        {"sweep, capsule end",
         capsuleAt + Vector3{5, 0, 0},
         {-1, 0, 0},
         0.25f,
         "capsule",
         3.25f,
         {1, 0, 0},
         capsuleAt + Vector3{1.5f, 0, 0}},
        {"sweep, capsule end from above",
         capsuleAt + Vector3{1.6f, 3, 0.1f},
         down,
         0.25f,
         "capsule",
         3 - std::sqrt(0.1925f),
         {0.8f, 0.584997f, 0.133333f},
         capsuleAt + Vector3{1.4f, 0.292499f, 0.066667f}},
        {"sweep, beside the capsule", capsuleAt + Vector3{0.5f, 3, 0.76f}, down, 0.25f, nullptr},
        {"sweep starting in touch with the capsule's side",
         capsuleAt + Vector3{0, 0.6f, 0},
         down,
         0.25f,
         "capsule",
         0,
         {0, 1, 0},
         capsuleAt + Vector3{0, 0.5f, 0}},
        {"sweep starting in touch with an upright capsule",
         uprightAt + Vector3{0.6f, 0, 0},
         {-1, 0, 0},
         0.25f,
         "upright capsule",
         0,
         {1, 0, 0},
         uprightAt + Vector3{0.5f, 0, 0}},
        {"sweep, just on the capsule",
         capsuleAt + Vector3{0.5f, 3, 0.74f},
         down,
         0.25f,
         "capsule",
         3 - std::sqrt(0.5625f - 0.5476f),
         {0, 0.162747f, 0.986667f},
         capsuleAt + Vector3{0.5f, 0.081373f, 0.493333f}},

        {"ray, a body's child box",
         childAt + Vector3{0, 3, 0},
         down,
         0,
         "child box",
         2.5f,
         {0, 1, 0},
         childAt + Vector3{0, 0.5f, 0}},
        {"sweep, a body's child box",
         childAt + Vector3{0, 3, 0},
         down,
         0.25f,
         "child box",
         2.25f,
         {0, 1, 0},
         childAt + Vector3{0, 0.5f, 0}},
        {"sweep, the body's own sphere",
         bodyAt + Vector3{0, 3, 0},
         down,
         0.25f,
         "body",
         2.25f,
         {0, 1, 0},
         bodyAt + Vector3{0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // A radius of 0 selects the ray, so both kinds of cast share the one table and the same
        // checks.
        const bool got =
            c.radius > 0
                ? physics.SphereCast(c.origin, c.radius, c.direction, 10.0f, LayerMask::Everything(), hit)
                : physics.Raycast(c.origin, c.direction, 10.0f, LayerMask::Everything(), hit);
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The length of the difference is compared, which bounds the error in all three components
        // at once.
        EXPECT_LT((hit.normal - c.normal).Magnitude(), 1e-4f)
            << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
        EXPECT_LT((hit.point - c.point).Magnitude(), 1e-4f)
            << hit.point.x << " " << hit.point.y << " " << hit.point.z;
    }
    RaycastHit hit;
    // The table knows hits by the collider's object, here the child box. This cast checks that the
    // same hit also names the body on the parent.
    ASSERT_TRUE(
        physics.SphereCast(childAt + Vector3{0, 3, 0}, 0.25f, down, 10.0f, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.rigidbody, body);
}

// What a cast skips (triggers unless asked, other layers, the ignored body) it skips before its
// shapes are tested; and the nearest hit wins even where a farther shape's bounds come first.
TEST_F(PhysicsTest, CastsSkipWhatTheyAreToldAndTakeTheNearest) {
    physics.SetGravity({});
    GameObject* mover = Ball("mover", {0, 0, 2});  // radius 0.5, face at 1.5
    auto* moverBody = mover->GetComponent<Rigidbody>();
    moverBody->SetKinematic(true);
    Box("zone", {0, 0, 5}, {2, 2, 2}, 0, true);   // face at 4
    Box("other layer", {0, 0, 7}, {2, 2, 2}, 3);  // face at 6
    Box("wall", {0, 0, 10}, {2, 2, 2});           // face at 9
    // A box turned 45 degrees beside the lane: its bounds reach the lane at z = 2.2, its surface at
    // z = 4.77, behind the small box whose face is at 3.5.
    Box("near", {20, 0, 4}, {1, 1, 1});
    // The half diagonal is 2 * sqrt(2), about 2.83, so the bounds start at z = 5 - 2.83 = 2.17 and
    // at x = 19.77, across the lane at x = 20. There the surface is 2.83 - 2.6 = 0.23 in front of
    // the centre, at z = 4.77. Stopping at the first bounds met would wrongly name the diamond.
    Box("diamond", {22.6f, 0, 5}, {4, 4, 4})->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    Tick(2);
    struct Case {
        Vector3 origin;
        LayerMask mask;
        bool triggers;
        const Rigidbody* ignore;
        const char* expect;
        float distance;  // of a ray; a sweep of radius 0.25 meets it 0.25 sooner
    };
    // The rows from the origin strip away one obstacle at a time. Ignoring the mover exposes the
    // other layer at 6, masking that layer out leaves the wall at 9, and asking for triggers
    // brings in the zone at 4. The fifth allows everything again and must return to the mover.
    const Case cases[] = {
        {{0, 0, 0}, LayerMask::Everything(), false, nullptr, "mover", 1.5f},
        {{0, 0, 0}, LayerMask::Everything(), false, moverBody, "other layer", 6.0f},
        {{0, 0, 0}, LayerMask::Layer(0), false, moverBody, "wall", 9.0f},
        {{0, 0, 0}, LayerMask::Layer(0), true, moverBody, "zone", 4.0f},
        {{0, 0, 0}, LayerMask::Layer(0) | LayerMask::Layer(3), true, nullptr, "mover", 1.5f},
        {{20, 0, 0}, LayerMask::Everything(), false, nullptr, "near", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // Each row is run as a ray and as a sweep, so the two kinds of cast must agree on what
        // they skip. The faces are met head on, which is why a sweep stops sooner by exactly its
        // radius.
        for (const float radius : {0.0f, 0.25f}) {
            RaycastHit hit;
            const Vector3 ahead{0, 0, 1};
            const bool got =
                radius > 0
                    ? physics.SphereCast(c.origin, radius, ahead, 20.0f, c.mask, hit, c.triggers, c.ignore)
                    : physics.Raycast(c.origin, ahead, 20.0f, c.mask, hit, c.triggers, c.ignore);
            ASSERT_TRUE(got) << radius;
            EXPECT_EQ(hit.collider->gameObject().name, c.expect) << radius;
            EXPECT_NEAR(hit.distance, c.distance - radius, 1e-4f) << radius;
        }
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerMask::Layer(5), hit));
    // The sweep reaches 1.2 + 0.25 = 1.45, just short of the mover's face at 1.5.
    EXPECT_FALSE(
        physics.SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 1.2f, LayerMask::Everything(), hit));  // too short
}

TEST_F(PhysicsTest, CapsuleStandsOnItsAxis) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* o = world.CreateObject("capsule");
    o->transform().SetPosition({0, 3, 0});
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = 0.25f;
    // The height is measured from tip to tip with the round ends included. The centre therefore
    // rests at 1, where adding the radius on top would give 1.25.
    c->height = 2.0f;
    // An upright capsule would topple on its round end; with rotation frozen, its resting height
    // depends on the shape alone.
    o->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Tick(150);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 0.05f);
}

// Uses no fixture, because the objects must exist before physics is installed. InstallPhysics has
// to pick up colliders and bodies that are already there.
TEST(PhysicsInstall, ObjectsLiveBeforeInstallJoin) {
    World world;
    GameObject* floor = world.CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
    GameObject* ball = world.CreateObject("ball");
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    PhysicsWorld& physics = *InstallPhysics(world);
    // Installing twice on the same world must return the physics it already has; a second one
    // would leave two simulations for the same objects.
    EXPECT_EQ(&physics, InstallPhysics(world));
    // Counted before the first frame, so the joining happens during the install itself. The floor
    // has a collider but no body, hence one body and two colliders.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_EQ(physics.colliderCount(), 2u);
    for (int i = 0; i < 100; ++i) world.Frame(0.02);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BodyOutsideAWorldKeepsItsVelocity) {
    GameObject* ball = Ball("ball", {0, 10, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetVelocity({1, 2, 3});
    // Deactivating takes the body out at once, with no step between. From here the velocity can no
    // longer come from the simulation, so the component has to keep it.
    ball->SetActive(false);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(body->velocity(), (Vector3{1, 2, 3}));
    ball->SetActive(true);
    // On its return the body must be given the kept velocity again and not start from rest. No
    // step is run in this test, so gravity cannot change the expected value.
    EXPECT_EQ(body->velocity(), (Vector3{1, 2, 3}));
    EXPECT_EQ(physics.bodyCount(), 1u);
}

}  // namespace
}  // namespace rb::testing
