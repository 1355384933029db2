// Declares the character-movement kit to the content registries.
#pragma once

namespace rb {

struct Registries;

// GroundDetector, CharacterMovement and CharacterController.
void RegisterMotionTypes(Registries& registries);

}  // namespace rb
