// Wex_GroundDetection: slope outputs, timers and the ground layer, over a scripted detector for
// exact angles, and over real ground for the whole path.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {
namespace {

using rb::GroundHit;
using rb::Vector3;

// A detector that reports, at each detection, the next hit of its script.
class ScriptedGround : public rb::GroundDetector {
  public:
    std::vector<GroundHit> script;
    std::size_t next = 0;
    bool DetectGround() override {
        // Each detection uses up one script entry. Once the script has run out it records a
        // default hit, the same as kAir, so extra frames read as airborne.
        Record(next < script.size() ? script[next++] : GroundHit{});
        return isGrounded();
    }
};

// leanAxis should be a horizontal unit vector, so that the normal has length 1: 20 degrees towards
// +Z gives about (0, 0.94, 0.34). A positive z means the ground falls away ahead.
GroundHit Ground(float angleDeg, Vector3 leanAxis, bool valid = true, rb::Collider* collider = nullptr) {
    GroundHit h;
    h.isOnGround = true;
    h.isValidGround = valid;
    const float a = angleDeg * rb::Mathf::Deg2Rad;
    h.surfaceNormal = Vector3{0, std::cos(a), 0} + leanAxis * std::sin(a);
    h.normal = h.surfaceNormal;
    // Set from the argument instead of worked out from the normal, since rounding could otherwise
    // push 5 degrees to the wrong side of the limit.
    h.groundAngle = angleDeg;  // exactly the angle given
    h.isOnSlope = angleDeg > 0;
    h.collider = collider;
    return h;
}
const GroundHit kAir{};

class GroundDetectionTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;
    GroundDetectionTest() {
        rb::InstallPhysics(world);
        GameObject* ball = world.CreateObject("ball");
        ground = ball->AddComponent<ScriptedGround>();
        wex = ball->AddComponent<Wex_GroundDetection>();
    }
    // Queues the hits and runs one frame for each, relying on a frame of kStep making exactly one
    // detection. Calls can follow one another because the script keeps its position.
    void Step(const std::vector<GroundHit>& hits) {
        for (const auto& h : hits) ground->script.push_back(h);
        for (std::size_t i = 0; i < hits.size(); ++i) world.Frame(kStep);
    }
    using GameObject = rb::GameObject;
    rb::World world;
    ScriptedGround* ground = nullptr;
    Wex_GroundDetection* wex = nullptr;
};

TEST_F(GroundDetectionTest, FindsItsDetectorOnCreation) {
    EXPECT_EQ(wex->groundDetection.Get(), ground);
    // Identity is (0, 0, 0, 1), so all zeros tells an unwritten rotation from the one flat ground
    // gives.
    EXPECT_EQ(wex->targetGroundRotation, (rb::Quaternion{0, 0, 0, 0}));  // untouched before the first step
}

TEST_F(GroundDetectionTest, SlopeOutputsByGround) {
    struct Case {
        const char* name;
        GroundHit hit;
        float facingSign;  // sign of SlopeFacingDirection, 0 for exactly zero
        bool identity;
    };
    // The limit of 5 degrees is inclusive: 4.99 counts as flat, 5 as a slope. A sideways lean
    // still turns the rotation, but its normal has no z part, so the facing value is exactly 0.
    const Case cases[] = {
        {"flat", Ground(0, {0, 0, 1}), 0, true},
        {"below 5 degrees", Ground(4.99f, {0, 0, 1}), 0, true},
        {"exactly 5 degrees", Ground(5.0f, {0, 0, 1}), +1, false},
        {"sideways +X", Ground(20, {1, 0, 0}), 0, false},
        {"sideways -X", Ground(20, {-1, 0, 0}), 0, false},
        {"towards +Z", Ground(20, {0, 0, 1}), +1, false},
        {"towards -Z", Ground(20, {0, 0, -1}), -1, false},
    };
    for (const Case& c : cases) {
        Step({c.hit, c.hit});  // the outputs read the previous step's ground
        SCOPED_TRACE(c.name);
        const float f = wex->SlopeFacingDirection;
        if (c.facingSign == 0) {
            EXPECT_EQ(f, 0.0f);
        } else if (c.facingSign > 0) {
            EXPECT_GT(f, 0.0f);
        } else {
            EXPECT_LT(f, 0.0f);
        }
        // Flat and sideways ground, with a facing value of 0, read as movingUp, because movingUp
        // is simply the opposite of movingDown.
        EXPECT_EQ(wex->movingDown, c.facingSign > 0);
        EXPECT_EQ(wex->movingUp, !wex->movingDown);
        EXPECT_EQ(wex->targetGroundRotation == rb::Quaternion::Identity(), c.identity);
        if (!c.identity) {  // turns up onto the surface normal
            const Vector3 turned = wex->targetGroundRotation * Vector3::Up();
            EXPECT_NEAR(turned.x, c.hit.surfaceNormal.x, 1e-5f);
            EXPECT_NEAR(turned.y, c.hit.surfaceNormal.y, 1e-5f);
            EXPECT_NEAR(turned.z, c.hit.surfaceNormal.z, 1e-5f);
        }
    }
}

TEST_F(GroundDetectionTest, SlopeOutputsLagTheDetectionByOneStep) {
    Step({Ground(0, {0, 0, 1})});
    Step({Ground(30, {0, 0, 1})});  // lands on a slope falling away ahead
    EXPECT_TRUE(wex->isGrounded());
    EXPECT_FLOAT_EQ(wex->groundAngle(), 30.0f);
    EXPECT_EQ(wex->targetGroundRotation, rb::Quaternion::Identity());  // still the flat ground
    EXPECT_TRUE(wex->movingUp);
    Step({Ground(30, {0, 0, 1})});
    EXPECT_TRUE(wex->movingDown);
}

TEST_F(GroundDetectionTest, TimersOnFirstGroundedAndFirstAirborneStep) {
    Step({kAir, kAir, kAir});
    EXPECT_FLOAT_EQ(wex->TimeSinceGrounded, 3 * kStep);
    EXPECT_EQ(wex->TimeGrounded, 0.0f);
    Step({Ground(0, {0, 0, 1})});
    // The timer counts the landing step itself, so it starts at one step length instead of 0, and
    // the other timer drops to 0 in the same step.
    EXPECT_EQ(wex->TimeGrounded, kStep);  // exactly one step length
    EXPECT_EQ(wex->TimeSinceGrounded, 0.0f);
    Step({Ground(0, {0, 0, 1}), Ground(0, {0, 0, 1})});
    EXPECT_FLOAT_EQ(wex->TimeGrounded, 3 * kStep);
    Step({kAir});
    EXPECT_EQ(wex->TimeSinceGrounded, kStep);
    EXPECT_EQ(wex->TimeGrounded, 0.0f);
    // The previous detection was grounded, so this is still true on the first airborne step and
    // turns false on the second.
    EXPECT_TRUE(wex->wasGrounded());
    EXPECT_TRUE(wex->wasOnGround());
    Step({kAir});
    EXPECT_FALSE(wex->wasGrounded());
}

TEST_F(GroundDetectionTest, UnwalkableGroundIsNotGrounded) {
    Step({Ground(70, {0, 0, 1}, false), Ground(70, {0, 0, 1}, false), Ground(70, {0, 0, 1}, false)});
    EXPECT_TRUE(wex->isOnGround());
    EXPECT_FALSE(wex->isValidGround());
    EXPECT_FALSE(wex->isGrounded());
    // The timers follow isGrounded, not isOnGround: three steps of touching ground that is not
    // valid add up to 0.06 seconds airborne.
    EXPECT_FLOAT_EQ(wex->TimeSinceGrounded, 3 * kStep);
    EXPECT_EQ(wex->TimeGrounded, 0.0f);
}

TEST_F(GroundDetectionTest, HitLayerIsKeptWithoutACollider) {
    GameObject* floor = world.CreateObject("floor");
    floor->layer = 8;
    auto* c = floor->AddComponent<rb::BoxCollider>();
    Step({Ground(0, {0, 0, 1}, true, c)});
    EXPECT_EQ(wex->HitLayer.value, 8u);  // the number, not a bit
    EXPECT_EQ(wex->groundCollider(), c);
    // First ground with no collider, then no ground at all: neither replaces the stored layer.
    Step({Ground(0, {0, 0, 1}), kAir});
    EXPECT_EQ(wex->HitLayer.value, 8u);
}

TEST_F(GroundDetectionTest, FlagsAreClearedAtEveryDetection) {
    wex->isOnPlatform = true;
    wex->isSliding = true;
    Step({kAir});
    EXPECT_FALSE(wex->isOnPlatform);
    EXPECT_FALSE(wex->isSliding);
    wex->isSliding = true;
    wex->ResetGroundInfo();
    EXPECT_FALSE(wex->isSliding);
}

TEST_F(GroundDetectionTest, DisabledNothingAdvances) {
    Step({kAir, kAir});
    wex->SetEnabled(false);
    Step({kAir, kAir});
    // Still the 0.04 from the two enabled steps, not 0.08 from four.
    EXPECT_FLOAT_EQ(wex->TimeSinceGrounded, 2 * kStep);
}

// The whole path over real ground: a ball held on a ramp that falls away ahead.
TEST(GroundDetectionOnRealGround, RampTowardsForwardReadsMovingDown) {
    rb::World world;
    rb::InstallPhysics(world);
    rb::GameObject* ramp = world.CreateObject("ramp");
    ramp->layer = 9;
    ramp->transform().SetEulerAngles({20, 0, 0});  // its top normal leans towards +Z
    ramp->AddComponent<rb::BoxCollider>()->size = {10, 1, 10};
    rb::GameObject* ball = world.CreateObject("ball");
    // The ramp's top lies 0.5 / cos 20, about 0.53, above its centre when measured straight up.
    // Another 0.5 puts the ball's centre at about 1.03, with its feet, feetOffset below, on the
    // surface.
    ball->transform().SetPosition({0, 0.5f / std::cos(20 * rb::Mathf::Deg2Rad) + 0.5f, 0});
    ball->AddComponent<rb::SphereCollider>();
    // Without the freeze the ball could fall or slide, and the angle and timer would no longer be
    // those of a steady contact.
    ball->AddComponent<rb::Rigidbody>()->SetConstraints(rb::RigidbodyConstraints::FreezeAll);
    auto* detector = ball->AddComponent<rb::GroundDetector>();
    detector->castRadius = 0.4f;
    detector->feetOffset = 0.5f;
    detector->castDistance = 0.1f;
    auto* wex = ball->AddComponent<Wex_GroundDetection>();
    // More than one step is needed because the slope outputs lag by one; three grounded steps also
    // give a TimeGrounded of 3 * 0.02 = 0.06.
    for (int i = 0; i < 3; ++i) world.Frame(0.02);
    EXPECT_TRUE(wex->isGrounded());
    EXPECT_NEAR(wex->groundAngle(), 20.0f, 0.05f);
    EXPECT_TRUE(wex->isOnSlope());
    EXPECT_GT(wex->SlopeFacingDirection, 0.0f);
    EXPECT_TRUE(wex->movingDown);
    EXPECT_EQ(wex->HitLayer.value, 9u);
    EXPECT_NEAR(wex->TimeGrounded, 0.06f, 1e-6f);
}

}  // namespace
}  // namespace game
