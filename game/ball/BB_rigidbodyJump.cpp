#include "game/ball/BB_rigidbodyJump.h"

#include "engine/core/Mathf.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshStretch.h"
#include "game/ball/BB_GroundDetection.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {

void BB_rigidbodyJump::Awake() {
    bbb = GetComponentInParent<BasketBallBrain>();
    rb = GetComponent<::rb::Rigidbody>();
    bbgd = GetComponent<BB_GroundDetection>();
    gd = GetComponent<Wex_GroundDetection>();
    stretchModifier = GetComponent<::rb::MeshStretch>();
}

BasketBallStates BB_rigidbodyJump::ActiveState() const {
    return bbb ? bbb->ActiveState : BasketBallStates::DeadState;
}

bool BB_rigidbodyJump::ballDead() {
    if (bbb) m_ballDead = bbb->isDead();
    return m_ballDead;
}

void BB_rigidbodyJump::SetBallDead(bool) {
    if (bbb) m_ballDead = bbb->isDead();
}

void BB_rigidbodyJump::Update() {
    HandleSquash();
    RestoreJumpInfo();
}

void BB_rigidbodyJump::FixedUpdate() {
    // The limiter caps a dribbled bounce. A ball sent up faster than it bounces (a kick) is
    // thrown, not dribbled: the limiter goes off until the next grounding, as after a long time in
    // the air. Left on, its ceiling stopped the kick, unless the ball slipped through it in a step.
    if (BounceLimiter && BounceLimiter->activeSelf() && rb && rb->velocity().y > Jumpvelocity + 0.5f)
        RestartBounceLimiter(true);
}

void BB_rigidbodyJump::JumpImpulse() {
    float target = 0.0f;
    switch (ActiveState()) {
        case BasketBallStates::NormalMode:
            if (ballDead() || isJumping) return;
            target = SqueezeBendValue;
            break;
        case BasketBallStates::StackPicked:
            if (ballDead() || isJumping) return;
            target = SqueezeBendValue * 0.45f;  // a softer squash while dribbled
            break;
        default:
            return;
    }
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_BallLanded(transform().position());
    isJumping = true;
    if (stretchModifier) stretchModifier->amount = target;
    if (rb) {
        const ::rb::Vector3 v = rb->velocity();
        rb->SetVelocity({v.x, Jumpvelocity, v.z});
    }
}

void BB_rigidbodyJump::HandleSquash() {
    if (!stretchModifier) return;
    float& amount = stretchModifier->amount;
    const float dt = world().time().deltaTime();
    if (ballDead()) {
        if (!::rb::Mathf::Approximately(amount, 0.0f)) amount = 0.0f;
        return;
    }
    const bool close = bbgd && bbgd->CloseToGround;
    if (close && !::rb::Mathf::Approximately(amount, SqueezeBendValue)) {
        amount = ::rb::Mathf::Lerp(amount, SqueezeBendValue, dt * SqueezeTime);
    } else if (!close && !::rb::Mathf::Approximately(amount, 0.0f)) {
        amount = ::rb::Mathf::Lerp(amount, 0.0f, dt * SqueezeRecoveryTime);
    }
}

void BB_rigidbodyJump::RestoreJumpInfo() {
    if (!gd) return;
    const BasketBallStates s = ActiveState();
    if (s != BasketBallStates::NormalMode && s != BasketBallStates::StackPicked) return;
    const float airborne = s == BasketBallStates::NormalMode ? 0.2f : 0.1f;
    if (gd->TimeSinceGrounded > airborne && isJumping) isJumping = false;
    // A bounce that did not lift the ball off is retried.
    if (gd->TimeGrounded > 0.5f) isJumping = false;
}

// Every start ends the same way at the same landing, so one waiting at a time does what many did:
// a long time in the air asked for one a frame, and they piled up until the ball came down.
void BB_rigidbodyJump::RestartBounceLimiter(bool disableFirst) {
    StopRoutine(m_limiterRoutine);
    m_limiterRoutine = StartRoutine(BounceLimiterCo(disableFirst));
}

::rb::Routine BB_rigidbodyJump::BounceLimiterCo(bool disableFirst) {
    if (disableFirst && BounceLimiter) BounceLimiter->SetActive(false);
    co_await ::rb::WaitUntil{[this] { return gd && gd->isGrounded(); }};
    if (BounceLimiter) BounceLimiter->SetActive(true);
    isPicked = true;
}

void BB_rigidbodyJump::BallCaptured() {
    world().Log("Ball Captured");
    if (rb) rb->SetKinematic(true);
    if (auto* capsule = GetComponent<::rb::CapsuleCollider>()) capsule->SetEnabled(false);
}

void BB_rigidbodyJump::BallDiscarded(::rb::Vector3 AIPos) {
    world().Log("Ball Discarded");
    if (!rb) return;
    const ::rb::Vector3 d = (rb->transform().position() - AIPos).Normalized();
    const ::rb::Vector3 v{0.1f + 0.1f * d.x, std::fabs(d.y) + 0.5f, -0.2f - 2.0f * std::fabs(d.z)};
    rb->SetConstraints(::rb::RigidbodyConstraints::None);
    rb->SetDrag(1.0f);
    rb->AddForce(v * 100.0f, ::rb::ForceMode::VelocityChange);
}

void BB_rigidbodyJump::TemporaryStopJumping() {
    isJumping = false;
    if (bbb) bbb->SetIsDead(true);
}

void BB_rigidbodyJump::TemproaryRestoreJump() {
    isJumping = false;
    if (bbb) bbb->SetIsDead(false);
}

void BB_rigidbodyJump::FreezeBallFromPeek(bool ShouldFreeze) {
    BallFrozen = ShouldFreeze;
    StartRoutine(FreezeUnfreezeBallCo(ShouldFreeze));
}

::rb::Routine BB_rigidbodyJump::FreezeUnfreezeBallCo(bool FreezenBall) {
    if (FreezenBall) {
        co_await ::rb::WaitUntil{[this] { return gd && gd->TimeSinceGrounded > 0.05f; }};
        // A jump that landed before the ball left the ground must not freeze it afterwards.
        if (rb && BallFrozen) rb->SetKinematic(true);
    } else if (rb) {
        rb->SetKinematic(false);
    }
}

}  // namespace game
