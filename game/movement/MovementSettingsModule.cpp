/*
 * On Awake, overwrites the working movement values with the b_ set if BasicSwerve is selected;
 * under any other setting they stay as they were.
 */
#include "game/movement/MovementSettingsModule.h"

namespace game {

void MovementSettingsModule::Awake() {
    if (activeMovementSettings != MovementSettings::BasicSwerve) return;
    forwardSpeed = b_forwardSpeed;
    sidewaysSpeed = b_sidewaysSpeed;
    smoothFactor = b_smoothFactor;
    m_Boundary = b_m_Boundary;
    AutoMove = b_AutoMove;
    autoResetRotation = b_autoResetRotation;
    rotationFactor = b_rotationFactor;
    rotationLimits = b_rotationLimits;
    rotationSpeed = b_rotationSpeed;
}

}  // namespace game
