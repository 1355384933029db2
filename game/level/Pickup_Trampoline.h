// A trampoline: controlled, it carries the ball along a jump tween to its landing point with the
// bounce frozen and gives the ball back the state it had at take-off; uncontrolled, it only kicks.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/tween/AnimationCurve.h"
#include "game/ball/BasketBallStates.h"

namespace game {

class BasketBallBrain;

class Pickup_Trampoline : public rb::Component {
  public:
    bool isControlled = true;
    rb::Vector3 UnControlledJumpForce{};
    float JumpHeight = 0.0f;
    float JumpDurationMultiplier = 0.0f;  // the jump's duration in seconds
    rb::Ref<rb::GameObject> LandedPos;
    rb::Ref<BasketBallBrain> PlayerBasketBall;
    rb::AnimationCurve JumpCurve;
    BasketBallStates oldState = BasketBallStates::NormalMode;
    // Past the jump's own time by this much, an open jump lands wherever the ball is, so nothing
    // that moves the ball or its landing point mid-jump can leave it frozen.
    float LandingGuardTime = 0.5f;

    void PerformJump();
    void CheckCompleted();
    bool jumpOpen() const { return m_open; }

    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "Pickup_Trampoline"; }

  private:
    void Land(const char* how);
    rb::Routine LandingGuardCo(std::uint32_t jump, float after);
    bool m_open = false;
    std::uint32_t m_jump = 0;
};

}  // namespace game
