/*
 * SetMovementState chooses the speed, the acceleration and whether the drive is forced;
 * HandleInput turns that and the press into a forward or zero direction for the base controller.
 * ApplyImpulse bypasses both and acts on the character movement directly.
 */
#include "game/movement/PlayerMovementController.h"

#include "engine/core/World.h"
#include "engine/motion/CharacterMovement.h"

namespace game {

void PlayerMovementController::SetMovementState(BasketBallStates State) {
    ActiveState = State;
    switch (State) {
        case BasketBallStates::NormalMode:
            Current_Speed = n_Speed;
            Current_Acceleration = n_Acceleration;
            ForceMove = false;
            break;
        case BasketBallStates::StackPicked:
            Current_Speed = Stacked_Speed;
            Current_Acceleration = Stacked_Acceleration;
            ForceMove = true;
            break;
        case BasketBallStates::Flying:
            Current_Speed = fever_Speed;
            Current_Acceleration = fever_Acceleration;
            ForceMove = true;
            break;
        default:
            break;  // the current pair stays and is handed over again
    }
    SetSpeed(Current_Speed);
    SetAcceleration(Current_Acceleration);
}

void PlayerMovementController::HandleInput() {
    // Held is asked before ForceMove is tested, so a press that begins during a forced drive is
    // still noted and goes on driving once NormalMode ends the forcing.
    const bool drive = canMove && (m_press.Held(world()) || ForceMove);
    SetMoveDirection(drive ? rb::Vector3::Forward() : rb::Vector3::Zero());
}

void PlayerMovementController::ApplyImpulse(rb::Vector3 Force) {
    rb::CharacterMovement* movement = characterMovement();
    if (!movement) return;
    // The ground constraint is paused before the kick, so that it does not hold the ball down
    // against an upward impulse.
    movement->PauseGroundConstraint(0.1f);
    movement->ApplyImpulse(Force);
}

}  // namespace game
