// The ball's bounce: a fixed upward speed at every landing with a squash of the mesh, plus the
// physical reactions other parts order (bounce limiter, capture, throw-off, freeze, suspension).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "game/ball/BasketBallStates.h"

namespace rb {
class Rigidbody;
class MeshStretch;
}  // namespace rb

namespace game {

class BasketBallBrain;
class BB_GroundDetection;
class Wex_GroundDetection;

class BB_rigidbodyJump : public ::rb::Component {
  public:
    ::rb::Ref<::rb::Rigidbody> rb;
    ::rb::Ref<BB_GroundDetection> bbgd;
    ::rb::Ref<Wex_GroundDetection> gd;
    ::rb::Ref<::rb::MeshStretch> stretchModifier;
    ::rb::Ref<BasketBallBrain> bbb;
    ::rb::Ref<::rb::GameObject> BounceLimiter;
    float SqueezeBendValue = -0.55f;
    float SqueezeTime = 30.0f;
    float SqueezeRecoveryTime = 8.0f;
    float Jumpvelocity = 6.0f;
    bool isJumping = false;
    bool isPicked = false;
    bool BallFrozen = false;

    // The brain's state, or DeadState without a brain.
    BasketBallStates ActiveState() const;
    // A cached copy of the brain's isDead; writing takes the brain's value whatever is given.
    bool ballDead();
    void SetBallDead(bool value);

    void JumpImpulse();
    ::rb::Routine BounceLimiterCo(bool disableFirst);
    // Starts BounceLimiterCo in place of the one still waiting for the ground, if any.
    void RestartBounceLimiter(bool disableFirst);
    void BallCaptured();
    void BallDiscarded(::rb::Vector3 AIPos);
    void TemporaryStopJumping();
    void TemproaryRestoreJump();
    void FreezeBallFromPeek(bool ShouldFreeze);
    ::rb::Routine FreezeUnfreezeBallCo(bool FreezenBall);
    void HandleSquash();
    void RestoreJumpInfo();

    const char* TypeName() const override { return "BB_rigidbodyJump"; }

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    ::rb::RoutineId m_limiterRoutine = 0;  // the BounceLimiterCo waiting for the ground
    bool m_ballDead = false;
};

}  // namespace game
