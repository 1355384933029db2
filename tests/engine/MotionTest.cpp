// The character-movement kit: controller, movement with impulses and grounding, ground detector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/motion/CharacterController.h"
#include "engine/motion/CharacterMovement.h"
#include "engine/motion/GroundDetector.h"
#include "tests/engine/PhysicsFixture.h"

namespace rb::testing {
namespace {

// A controller whose hook reads a direction set by the test.
class ScriptedController : public CharacterController {
  public:
    Vector3 wanted;

  protected:
    void HandleInput() override { SetMoveDirection(wanted); }
};

// Gives the body a fixed upward speed at each landing, as the game's bounce does: once it has
// been grounded for more than 0.05 s, then not again before it has been airborne for 0.2 s.
class Bouncer : public Component {
  public:
    float speed = 5.0f;
    GroundDetector* detector = nullptr;
    Rigidbody* body = nullptr;
    int bounces = 0;

  protected:
    void FixedUpdate() override {
        const float step = world().time().deltaTime();
        if (detector->DetectGround()) {
            grounded += step;
            airborne = 0;
        } else {
            airborne += step;
            grounded = 0;
        }
        if (airborne > 0.2f) latched = false;
        if (grounded > 0.05f && !latched) {
            const Vector3 v = body->velocity();
            body->SetVelocity({v.x, speed, v.z});
            latched = true;
            ++bounces;
        }
    }

  private:
    float grounded = 0, airborne = 0;
    bool latched = false;
};

class MotionTest : public PhysicsFixture {
  protected:
    // A ball with the whole kit on it, resting above a wide floor.
    GameObject* Character(Vector3 at) {
        GameObject* o = Ball("character", at);
        detector = o->AddComponent<GroundDetector>();
        detector->castRadius = 0.4f;
        detector->feetOffset = 0.5f;
        detector->castDistance = 0.05f;
        movement = o->AddComponent<CharacterMovement>();
        controller = o->AddComponent<ScriptedController>();
        body = o->GetComponent<Rigidbody>();
        o->GetComponent<SphereCollider>()->friction = 0.0f;
        return o;
    }

    GroundDetector* detector = nullptr;
    CharacterMovement* movement = nullptr;
    ScriptedController* controller = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(MotionTest, SecondImpulseSetsTheUpSpeedAndBothHorizontalPartsAdd) {
    physics.SetGravity({});
    Character({0, 10, 0});
    controller->acceleration = 0;
    controller->deceleration = 0;
    controller->airFriction = 0;
    body->SetVelocity({1, -7, 2});
    movement->ApplyImpulse({3, 4, 0});
    movement->ApplyImpulse({0, 6, 5});
    EXPECT_FLOAT_EQ(body->velocity().y, 6.0f);
    EXPECT_FLOAT_EQ(body->velocity().x, 4.0f);
    EXPECT_FLOAT_EQ(body->velocity().z, 7.0f);

    // Mass does not matter.
    body->SetMass(25.0f);
    movement->ApplyImpulse({0, 2, 0});
    EXPECT_FLOAT_EQ(body->velocity().y, 2.0f);
}

TEST_F(MotionTest, ControllerAcceleratesTowardsSpeedAndBrakesWithoutDirection) {
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
    Character({0, 0.5f, 0});
    controller->speed = 6.0f;
    controller->acceleration = 10.0f;
    controller->deceleration = 5.0f;
    controller->groundFriction = 0.0f;
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);  // slides, does not roll
    movement->detectGround = true;
    controller->wanted = {0, 0, 1};
    Tick();    // the hook runs after this frame's physics
    Tick(10);  // 0.2 s at 10 units/s²
    EXPECT_NEAR(body->velocity().z, 2.0f, 0.05f);
    Tick(100);
    EXPECT_NEAR(body->velocity().z, 6.0f, 0.05f);  // held at speed
    controller->wanted = {};
    Tick();    // the hook's zero direction arrives after this frame's physics
    Tick(10);  // braking at 5 units/s² for 0.2 s
    EXPECT_NEAR(body->velocity().z, 5.0f, 0.1f);
    EXPECT_GT(body->velocity().z, 0.0f);  // slows, does not stop at once
    Tick(100);
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-4f);
}

TEST_F(MotionTest, DetectorFindsFlatGroundAndRefusesSteepGround) {
    struct Case {
        float tilt;  // degrees about x
        bool valid;
    };
    for (const Case c : {Case{0, true}, Case{20, true}, Case{70, false}}) {
        GameObject* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
        ground->transform().SetEulerAngles({c.tilt, 0, 0});
        GameObject* o = world.CreateObject("probe");
        // Hold the probe just above the surface under its centre.
        const float drop = 0.5f / std::cos(c.tilt * Mathf::Deg2Rad);
        o->transform().SetPosition({0, drop - 1.0f + 0.5f + 0.5f, 0});
        auto* d = o->AddComponent<GroundDetector>();
        d->castRadius = 0.2f;
        d->feetOffset = 0.5f;
        d->castDistance = 0.6f;
        d->slopeLimit = 45.0f;
        Tick();
        d->DetectGround();
        EXPECT_TRUE(d->groundHit().isOnGround) << c.tilt;
        EXPECT_EQ(d->groundHit().isValidGround, c.valid) << c.tilt;
        EXPECT_NEAR(d->groundHit().groundAngle, c.tilt, 0.1f) << c.tilt;
        EXPECT_EQ(d->groundHit().isOnSlope, c.tilt > 0) << c.tilt;
        EXPECT_EQ(d->groundHit().collider.Get(), ground->GetComponent<Collider>());
        world.Destroy(ground);
        world.Destroy(o);
        Tick();
    }
}

TEST_F(MotionTest, DetectorKeepsThePreviousResultAndReportsStepsAndLedges) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Box("step", {0.7f, 0.1f, 0}, {1, 0.2f, 4});  // a 0.2 high step beside the probe
    GameObject* o = world.CreateObject("probe");
    o->transform().SetPosition({0, 0.55f, 0});
    auto* d = o->AddComponent<GroundDetector>();
    d->castRadius = 0.45f;
    d->feetOffset = 0.5f;
    d->castDistance = 0.1f;
    Tick();
    d->DetectGround();
    EXPECT_TRUE(d->groundHit().isOnGround);
    EXPECT_TRUE(d->groundHit().isOnStep);
    EXPECT_NEAR(d->groundHit().stepHeight, 0.2f, 0.02f);

    // Over the edge of a platform: held by the edge with the centre over the void.
    o->transform().SetPosition({1.35f, 0.72f, 0});
    Box("void", {0, -20, 0}, {1, 1, 1});
    world.Destroy(world.Find("floor"));
    Tick();
    d->ResetGroundInfo();
    EXPECT_FALSE(d->isGrounded());
    EXPECT_FALSE(d->previousHit().isOnGround);  // a reset is not a detection: nothing came before
    d->DetectGround();
    EXPECT_TRUE(d->groundHit().isOnGround);
    EXPECT_TRUE(d->groundHit().isOnLedgeEmptySide);
    EXPECT_GT(d->groundHit().ledgeDistance, 0.0f);
    EXPECT_TRUE(d->wasGrounded());  // the step detection before
    EXPECT_TRUE(d->previousHit().isOnStep);
}

TEST_F(MotionTest, GroundingNeverHoldsABodyMovingUp) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Character({0, 0.5f, 0});
    movement->detectGround = true;
    Tick(5);
    ASSERT_TRUE(movement->isGrounded());
    body->SetVelocity({0, 3, 0});
    EXPECT_FALSE(movement->isGrounded());
    Tick();
    EXPECT_GT(body->velocity().y, 2.5f);  // not held down
    EXPECT_GT(body->transform().position().y, 0.53f);

    // A paused grounding counts as airborne even at rest.
    Tick(80);
    ASSERT_TRUE(movement->isGrounded());
    movement->PauseGroundConstraint(0.1f);
    EXPECT_TRUE(movement->groundingPaused());
    EXPECT_FALSE(movement->isGrounded());
    Tick(6);
    EXPECT_FALSE(movement->groundingPaused());
    EXPECT_TRUE(movement->isGrounded());

    // A result nobody refreshes goes stale: it no longer holds the body.
    movement->detectGround = false;
    Tick(3);
    EXPECT_FALSE(movement->isGrounded());
}

TEST_F(MotionTest, BallGivenTheSameSpeedAtEachLandingReachesTheSameHeight) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Character({0, 2, 0});
    auto* bouncer = body->gameObject().AddComponent<Bouncer>();
    bouncer->detector = detector;
    bouncer->body = body;
    bouncer->speed = 5.0f;
    std::vector<float> apexes;
    float last = body->transform().position().y, peak = last;
    bool rising = false;
    for (int i = 0; i < 20000 && apexes.size() < 100; ++i) {
        Tick();
        const float y = body->transform().position().y;
        if (y > last) {
            rising = true;
            peak = y;
        } else if (rising && y < last) {
            rising = false;
            apexes.push_back(peak);
        }
        last = y;
    }
    ASSERT_GE(apexes.size(), 100u);
    // Also the first bounce, after a fall from another height.
    const auto [lo, hi] = std::minmax_element(apexes.begin(), apexes.end());
    EXPECT_LT(*hi - *lo, 0.01f) << *lo << " .. " << *hi;
    EXPECT_NEAR(*hi, 0.5f + 25.0f / (2 * 9.81f), 0.1f);
}

}  // namespace
}  // namespace rb::testing
