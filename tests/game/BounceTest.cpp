// The bounce cycle of the ball body: one bounce a landing, the latch and its release times, the
// squash and the squash window.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshStretch.h"
#include "game/ball/BB_GroundDetection.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/movement/Wex_GroundDetection.h"
#include "tests/game/GameTestWorld.h"

namespace {

using namespace game;
using S = BasketBallStates;

// A ball body whose ground facts are set by the test (the ground detection does not tick).
struct Body {
    rb::World world;
    // These pointers refer to objects handed to world by the commit in the constructor. They are
    // valid only as long as this Body lives, and nothing here deletes them.
    BasketBallBrain* brain;
    BB_rigidbodyJump* jump;
    BB_GroundDetection* sensing;
    Wex_GroundDetection* gd;
    rb::Rigidbody* rigidbody;
    rb::MeshStretch* stretch;
    FXManager* fx;
    rb::GameObject* marker;

    Body() {
        gametest::Builder b;
        rb::GameObject* ball = b.Object("Ball");
        brain = ball->AddComponent<BasketBallBrain>();
        rb::GameObject* body = b.Object("Body", ball);
        rigidbody = body->AddComponent<rb::Rigidbody>();
        gd = body->AddComponent<Wex_GroundDetection>();
        // Switched off before the commit, so no frame can overwrite the times that Grounded and
        // Airborne write into it.
        gd->SetEnabled(false);
        stretch = body->AddComponent<rb::MeshStretch>();
        jump = body->AddComponent<BB_rigidbodyJump>();
        sensing = body->AddComponent<BB_GroundDetection>();
        marker = b.Object("GroundPoint");
        sensing->GroundPoint = marker;
        brain->bbjrb = jump;
        jump->Jumpvelocity = 7.0f;
        fx = b.Object("Effects")->AddComponent<FXManager>();
        b.Commit(world);
        sensing->SetEnabled(false);  // the tests call its steps themselves
    }
    // A bounce is counted by the plays of its landing effect. Each Body has its own FXManager, so
    // counts do not carry over between cases.
    int Bounces() const { return fx->FB_BallLanded.playCount(); }
    // Grounded and Airborne each zero the other's time, so a test never leaves the body both
    // grounded and airborne.
    void Grounded(float seconds) {
        gd->TimeGrounded = seconds;
        gd->TimeSinceGrounded = 0;
    }
    void Airborne(float seconds) {
        gd->TimeGrounded = 0;
        gd->TimeSinceGrounded = seconds;
    }
};

// A fresh Body per case keeps the latch of one state out of the next. In StackPicked the squash is
// scaled by 0.45, which gives -0.55 * 0.45 = -0.2475.
TEST(Bounce, OneBounceALandingWithTheLatchReleasedByTimes) {
    const struct {
        S state;
        float release;  // airborne time after which a new bounce may start
        float squash;
    } cases[] = {{S::NormalMode, 0.2f, -0.55f}, {S::StackPicked, 0.1f, -0.55f * 0.45f}};
    for (const auto& c : cases) {
        Body b;
        b.brain->ActiveState = c.state;
        // All three components are non-zero so the check can tell replacing from adding: y goes
        // from -3 to the Jumpvelocity of 7, not to 4, while x and z stay 1 and 2.
        b.rigidbody->SetVelocity({1, -3, 2});
        b.jump->JumpImpulse();
        EXPECT_EQ(b.Bounces(), 1);
        EXPECT_TRUE(b.jump->isJumping);
        EXPECT_FLOAT_EQ(b.stretch->amount, c.squash);
        EXPECT_EQ(b.rigidbody->velocity(), rb::Vector3(1, 7, 2))
            << "the vertical speed is replaced, the rest kept";
        b.jump->JumpImpulse();
        EXPECT_EQ(b.Bounces(), 1) << "never twice for one landing";
        b.Airborne(c.release);
        b.jump->RestoreJumpInfo();
        EXPECT_TRUE(b.jump->isJumping) << "released only after more than " << c.release;
        b.Airborne(c.release + 0.001f);
        b.jump->RestoreJumpInfo();
        EXPECT_FALSE(b.jump->isJumping);
    }
}

// The second way out of the latch. A ball that bounced but never left the ground has no airborne
// time to release it, so grounded time does it instead: 0.5 s still holds, 0.51 s lets go.
TEST(Bounce, ABallHeldDownRetriesAfterHalfASecond) {
    Body b;
    b.jump->JumpImpulse();
    b.Grounded(0.5f);
    b.jump->RestoreJumpInfo();
    EXPECT_TRUE(b.jump->isJumping);
    b.Grounded(0.51f);
    b.jump->RestoreJumpInfo();
    EXPECT_FALSE(b.jump->isJumping);
}

TEST(Bounce, NoBounceInOtherStatesOrWhenDead) {
    for (S s : {S::DeadState, S::Flying, S::TrampolineTransition}) {
        Body b;
        b.brain->ActiveState = s;
        b.jump->JumpImpulse();
        EXPECT_EQ(b.Bounces(), 0) << static_cast<int>(s);
    }
    Body b;
    // Preset to a bent value so that the relaxing shows. The check is for exactly 0 after a single
    // call, so an eased return would fail it.
    b.stretch->amount = -0.4f;
    b.brain->SetIsDead(true);
    b.jump->JumpImpulse();
    EXPECT_EQ(b.Bounces(), 0);
    b.jump->HandleSquash();
    EXPECT_EQ(b.stretch->amount, 0.0f) << "a dead ball's mesh relaxes at once";
}

TEST(Bounce, SqueezeNearTheGroundAndRecoverInTheAir) {
    Body b;
    b.sensing->CloseToGround = true;
    // The only frame this test runs. The loops below repeat HandleSquash without advancing the
    // world, so the 60 and 120 calls are steps of the easing and not elapsed frames.
    b.world.Frame(1.0 / 60.0);
    b.jump->HandleSquash();
    EXPECT_LT(b.stretch->amount, 0.0f);
    for (int i = 0; i < 60; ++i) b.jump->HandleSquash();
    EXPECT_NEAR(b.stretch->amount, -0.55f, 1e-3f) << "the squeeze aims at the full bend, also while dribbled";
    b.sensing->CloseToGround = false;
    for (int i = 0; i < 120; ++i) b.jump->HandleSquash();
    EXPECT_NEAR(b.stretch->amount, 0.0f, 1e-3f);
}

TEST(Bounce, BallDiscardedThrowsTheSameWayWhateverThePosition) {
    Body b;
    // Starting from rest makes the expected velocity the throw alone, with no share of earlier
    // motion.
    b.rigidbody->SetVelocity({});
    b.jump->BallDiscarded(b.jump->transform().position());
    EXPECT_EQ(b.rigidbody->velocity(), rb::Vector3(10, 50, -20));
    EXPECT_FLOAT_EQ(b.rigidbody->drag(), 1.0f);
    EXPECT_EQ(b.rigidbody->constraints(), rb::RigidbodyConstraints::None);
}

TEST(BallGroundSensing, TheJumpIsAskedForOnlyAfterMoreThanFiveHundredthsGrounded) {
    Body b;
    b.Grounded(0.05f);
    b.sensing->GetJump();
    // The refused call must not set the latch either, or the second call on this same body could
    // not bounce.
    EXPECT_EQ(b.Bounces(), 0) << "exactly 0.05 s grounded is not yet enough";
    b.Grounded(0.0501f);
    b.sensing->GetJump();
    EXPECT_EQ(b.Bounces(), 1);
}

TEST(BallGroundSensing, SquashWindowTable) {
    // Opening takes more than 0.1 s airborne, a downward speed and a low height together; each of
    // the rows two to four breaks just one of these. A height of 0.85 opens and 0.9 does not, so
    // the limit lies between them. An open window closes once the height reaches maxHeight, with
    // equality counting as reached.
    const struct {
        const char* name;
        bool closeBefore;
        float airborne, vy, height, maxHeight;
        bool closeAfter;
    } cases[] = {
        {"falling low after 0.1 s opens", false, 0.11f, -2, 0.85f, 1.6f, true},
        {"falling low too soon stays shut", false, 0.1f, -2, 0.5f, 1.6f, false},
        {"rising through stays shut", false, 0.5f, 2, 0.5f, 1.6f, false},
        {"falling but high stays shut", false, 0.5f, -2, 0.9f, 1.6f, false},
        {"between the heights keeps open", true, 0.0f, 3, 1.2f, 1.6f, true},
        {"at the upper height closes", true, 0.3f, 3, 1.6f, 1.6f, false},
        {"touching the ground keeps open", true, 0.0f, 0, 0.4f, 1.6f, true},
        {"an upper height below the lower closes at once", true, 0.3f, -1, 0.8f, 0.5f, false},
    };
    for (const auto& c : cases) {
        Body b;
        b.sensing->CloseToGround = c.closeBefore;
        b.sensing->MaxSquashDistance = c.maxHeight;
        b.Airborne(c.airborne);
        b.rigidbody->SetVelocity({0, c.vy, 0});
        // Written by hand and followed directly by AnalyseDistances, with no frame between, so the
        // row's height is what gets judged.
        b.sensing->DistanceBetweenHit = c.height;
        b.sensing->AnalyseDistances();
        EXPECT_EQ(b.sensing->CloseToGround, c.closeAfter) << c.name;
    }
}

TEST(BallGroundSensing, ALongAirborneDribbleRearmsTheLimiter) {
    Body b;
    rb::GameObject* limiter = b.world.CreateObject("Limiter");
    b.jump->BounceLimiter = limiter;
    b.jump->isPicked = true;
    b.brain->ActiveState = S::StackPicked;
    b.Airborne(1.3f);
    b.sensing->GetJump();
    // The limiter has to be still off after two frames, not just at the moment of the call. Both
    // ground components are disabled, so the 1.3 s airborne time stays as set meanwhile.
    gametest::Frames(b.world, 2);
    EXPECT_FALSE(limiter->activeSelf()) << "off until the landing";
}

}  // namespace
