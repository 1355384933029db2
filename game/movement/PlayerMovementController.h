// The forward drive: a controller of the character-movement kit that drives the ball along +Z
// while a press made in play is held (or always while forced), with a speed set per ball state, and the one
// entry through which level elements kick the ball.
#pragma once

#include "engine/motion/CharacterController.h"
#include "game/ball/BasketBallStates.h"
#include "game/movement/PlayPress.h"

namespace game {

class PlayerMovementController : public rb::CharacterController {
  public:
    BasketBallStates ActiveState = BasketBallStates::NormalMode;
    bool canMove = true;
    bool ForceMove = false;
    float Current_Speed = 0.0f;
    float Current_Acceleration = 0.0f;
    float n_Speed = 6.0f, n_Acceleration = 30.0f;
    float Stacked_Speed = 7.0f, Stacked_Acceleration = 30.0f;
    float fever_Speed = 12.0f, fever_Acceleration = 40.0f;

    void SetMovementState(BasketBallStates State);
    void ApplyImpulse(rb::Vector3 Force);

    const char* TypeName() const override { return "PlayerMovementController"; }

  protected:
    void HandleInput() override;

  private:
    PlayPress m_press;
};

}  // namespace game
