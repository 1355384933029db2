/*
 * Ties the three character-movement components to the content registry, pairing each authored key
 * with the member it fills and each operation name with the method it runs. A chain adds to the
 * type registered at its head, so a new authored field needs a line in its own chain. The keys are
 * plain strings apart from the C++ names: renaming a member leaves content readable, while
 * changing a key does not.
 */
#include "engine/motion/MotionTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/motion/CharacterController.h"
#include "engine/motion/CharacterMovement.h"
#include "engine/motion/GroundDetector.h"

namespace rb {

void RegisterMotionTypes(Registries& registries) {
    ComponentRegistry& r = registries.components;
    // Ranges are not repeated here because the field types carry them: slopeLimit is a
    // CheckedFloat<0, 90>, so an authored 95 is refused.
    r.Register<GroundDetector>("GroundDetector")
        .Field("groundMask", &GroundDetector::groundMask)
        .Field("castOrigin", &GroundDetector::castOrigin)
        .Field("castRadius", &GroundDetector::castRadius)
        .Field("feetOffset", &GroundDetector::feetOffset)
        .Field("castDistance", &GroundDetector::castDistance)
        .Field("slopeLimit", &GroundDetector::slopeLimit)
        .Field("stepOffset", &GroundDetector::stepOffset)
        .Field("ledgeOffset", &GroundDetector::ledgeOffset)
        .Operation("ResetGroundInfo", &GroundDetector::ResetGroundInfo);
    r.Register<CharacterMovement>("CharacterMovement")
        .Field("groundConstraint", &CharacterMovement::groundConstraint)
        .Field("detectGround", &CharacterMovement::detectGround)
        .Operation("PauseGroundConstraint", &CharacterMovement::PauseGroundConstraint)
        .Operation("ApplyImpulse", &CharacterMovement::ApplyImpulse);
    r.Register<CharacterController>("CharacterController")
        .Field("speed", &CharacterController::speed)
        .Field("acceleration", &CharacterController::acceleration)
        .Field("deceleration", &CharacterController::deceleration)
        .Field("groundFriction", &CharacterController::groundFriction)
        .Field("airFriction", &CharacterController::airFriction)
        .Field("brakingFriction", &CharacterController::brakingFriction)
        .Field("airControl", &CharacterController::airControl)
        .Field("useVerticalMovement", &CharacterController::useVerticalMovement);
}

}  // namespace rb
