#include "game/movement/MovementForwardModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void MovementForwardModule::Update() {
    if (!doMove) {
        moveVelocity = rb::Vector3::Zero();
        return;
    }
    moveVelocity = {0.0f, 0.0f, forwardSpeed};
    // The step length, not the frame time: the speed in units per second follows the frame rate.
    transform().Translate(moveVelocity * world().time().fixedDeltaTime());
}

}  // namespace game
