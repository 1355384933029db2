/*
 * Runs the flight as two chained routines: FlyBall starts KinematicToPeak, which launches the ball
 * at its next grounding and then starts SlowFall for the hang, the fall and the return to normal
 * play. The brain's dead flag stays set from FlyBall to the end, because BB_rigidbodyJump refuses
 * to bounce a dead ball and would otherwise overwrite the launch speed.
 */
#include "game/ball/BB_rigidbodyFly.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {

void BB_rigidbodyFly::Awake() {
    bbb = GetComponentInParent<BasketBallBrain>();
    pmc = GetComponentInParent<PlayerMovementController>();
    gd = GetComponent<Wex_GroundDetection>();
    bbrbj = GetComponent<BB_rigidbodyJump>();
    rb = GetComponent<::rb::Rigidbody>();
}

void BB_rigidbodyFly::FlyBall() {
    if (bbb) bbb->SetIsDead(true);
    StartRoutine(KinematicToPeak());
    if (gd && gd->isGrounded()) world().Log("fly jump");
}

::rb::Routine BB_rigidbodyFly::KinematicToPeak() {
    FeverMode = true;
    // Without a ground detector this wait never ends, and the flight stays here with the brain
    // still marked dead.
    co_await ::rb::WaitUntil{[this] { return gd && gd->isGrounded(); }};
    if (FXManager* fx = FXManager::fx.Get()) {
        fx->FX_BallLanded(transform().position());
        fx->FX_BallLanded(transform().position());
    }
    if (rb) {
        const ::rb::Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, flyJumpImpulse.y, v.z});
    }
    Phase("launch");
    StartRoutine(SlowFall());
}

::rb::Routine BB_rigidbodyFly::SlowFall() {
    if (bbrbj) bbrbj->TemporaryStopJumping();
    // Waits until the ball has really left the ground, as the grounding that triggered the launch
    // may still be reported just after it.
    co_await ::rb::WaitUntil{[this] { return gd && gd->TimeSinceGrounded > 0.1f; }};
    if (pmc) pmc->SetMovementState(BasketBallStates::Flying);
    co_await ::rb::WaitUntil{[this] { return rb && rb->velocity().y < 0.0f; }};
    // The hang at the top of the arc.
    Phase("hang");
    if (bbb) bbb->FeverMode(true);
    if (rb) {
        rb->SetDrag(flyDrag);
        rb->SetKinematic(true);
    }
    timeSinceFlying = 0.0f;
    while (timeSinceFlying < FlyTime) {
        isFlying = true;
        co_await ::rb::WaitNextFrame{};
        timeSinceFlying += world().time().deltaTime();
        // Set again each frame so that an unfreeze from elsewhere, such as
        // FreezeBallFromPeek(false), cannot drop the ball mid-hang.
        if (rb) rb->SetKinematic(true);
    }
    if (rb) rb->SetDrag(flyDrag);
    co_await ::rb::WaitUntil{[this] { return timeSinceFlying >= FlyTime; }};
    // The fall, under a drag that fades out.
    Phase("fall");
    if (rb) rb->SetKinematic(false);
    ReduceDrag = true;
    isFlying = false;
    isFalling = true;
    float rampedDrag = flyDrag;
    while (rb && rb->drag() >= 0.0f && ReduceDrag) {
        world().Log("in loop");
        // Drag falls by 20 per second, so the default of 4 is gone in 0.2 s, about 12 frames at 60
        // per second. The inner max keeps the upper bound from dropping below the lower one when
        // flyDrag is negative, which std::clamp does not allow.
        rampedDrag =
            std::clamp(rampedDrag - 20.0f * world().time().deltaTime(), 0.0f, std::max(flyDrag, 0.0f));
        rb->SetDrag(rampedDrag);
        ReduceDrag = !(gd && gd->isGrounded());
        co_await ::rb::WaitNextFrame{};
    }
    co_await ::rb::WaitUntil{[this] { return (rb && rb->drag() == 0.0f) || (gd && gd->isGrounded()); }};
    // The end of the flight.
    if (rb) rb->SetDrag(0.0f);
    FeverMode = false;
    isFalling = false;
    // Clears the dead flag, so the next JumpImpulse is accepted again.
    if (bbrbj) bbrbj->TemproaryRestoreJump();
    if (pmc) pmc->SetMovementState(BasketBallStates::NormalMode);
    if (bbb) {
        bbb->FeverMode(false);
        bbb->SetState(BasketBallStates::NormalMode);
    }
    Phase("end");
}

void BB_rigidbodyFly::Phase(const char* name) {
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_FlightPhase(name, transform().position());
    if (world().trace().enabled())
        world().trace().Event("flight", {{"phase", name}, {"z", transform().position().z}});
}

}  // namespace game
