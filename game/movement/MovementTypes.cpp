/*
 * Describes the movement components to the component registry, so that their fields and operations
 * can be reached by name. Each Register chain ties one class to its type name, then pairs strings
 * with member pointers. The strings are separate from the C++ names: renaming a member leaves its
 * string as it was, while changing a string cuts off content that still uses the old one. A member
 * without a line in its chain is not reachable through this table.
 */
#include "game/movement/MovementTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/flow/SetPhysicsLayersMatrix.h"
#include "game/movement/BounceBall.h"
#include "game/movement/BouncingBall.h"
#include "game/movement/MovementForwardModule.h"
#include "game/movement/MovementSettingsModule.h"
#include "game/movement/MovementSwerveForwardModule.h"
#include "game/movement/MovementSwerveModule.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {

// The registry is taken by reference, so the entries land in the caller's registries and not in a
// local copy.
void RegisterMovementTypes(rb::Registries& registries) {
    rb::ComponentRegistry& r = registries.components;
    // Many of these fields are results that the component writes itself. The slope fields,
    // isOnPlatform and isSliding are rewritten on every physics step, so an authored value lasts
    // only until the first one. HitLayer keeps its value until ground with a collider is found,
    // and Awake replaces groundDetection with its own lookup. The operations are the steps
    // FixedUpdate runs, plus ResetGroundInfo; calling them from outside runs them an additional
    // time.
    r.Register<Wex_GroundDetection>("Wex_GroundDetection")
        .Field("groundDetection", &Wex_GroundDetection::groundDetection)
        .Field("isOnPlatform", &Wex_GroundDetection::isOnPlatform)
        .Field("isSliding", &Wex_GroundDetection::isSliding)
        .Field("SlopeFacingDirection", &Wex_GroundDetection::SlopeFacingDirection)
        .Field("movingUp", &Wex_GroundDetection::movingUp)
        .Field("movingDown", &Wex_GroundDetection::movingDown)
        .Field("TimeSinceGrounded", &Wex_GroundDetection::TimeSinceGrounded)
        .Field("TimeGrounded", &Wex_GroundDetection::TimeGrounded)
        .Field("HitLayer", &Wex_GroundDetection::HitLayer)
        .Field("targetGroundRotation", &Wex_GroundDetection::targetGroundRotation)
        .Operation("ResetGroundInfo", &Wex_GroundDetection::ResetGroundInfo)
        .Operation("SlopeDirection", &Wex_GroundDetection::SlopeDirection)
        .Operation("SinceGrounded", &Wex_GroundDetection::SinceGrounded)
        .Operation("GetGroundedInfo", &Wex_GroundDetection::GetGroundedInfo);
    // Registered by type name alone: it has no field to author and no operation to call through
    // this table.
    r.Register<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");

    // The stand-alone movement modules and bouncers.
    r.Register<MovementForwardModule>("MovementForwardModule")
        .Field("doMove", &MovementForwardModule::doMove)
        .Field("forwardSpeed", &MovementForwardModule::forwardSpeed)
        .Field("moveVelocity", &MovementForwardModule::moveVelocity);
    // smoothFactor is a smooth time in this module, but a fraction or a step length in
    // MovementSwerveForwardModule, so a value tuned for one does not carry over to the other.
    // RotateMe takes a bool, which whoever calls the operation has to supply. The target, the last
    // pointer position and the smoothing velocity are private and stay out of the table.
    r.Register<MovementSwerveModule>("MovementSwerveModule")
        .Field("speed", &MovementSwerveModule::speed)
        .Field("smoothFactor", &MovementSwerveModule::smoothFactor)
        .Field("m_Boundary", &MovementSwerveModule::m_Boundary)
        .Field("rotateMesh", &MovementSwerveModule::rotateMesh)
        .Field("rotateMeshTransform", &MovementSwerveModule::rotateMeshTransform)
        .Field("rotationFactor", &MovementSwerveModule::rotationFactor)
        .Field("rotationLimits", &MovementSwerveModule::rotationLimits)
        .Field("rotationSpeed", &MovementSwerveModule::rotationSpeed)
        .Field("autoResetRotation", &MovementSwerveModule::autoResetRotation)
        .Operation("RotateMe", &MovementSwerveModule::RotateMe);
    // The working vectors are listed beside the tuning values, but Move recomputes Delta,
    // DesiredPos, transformPos and RelativeDesiredPos in each frame with a held pointer, so
    // authored values there do not last. MyMovementType is an enum whose names stand in the
    // header's rb::EnumNames array in the order of its values; a new way of moving belongs at the
    // same place in both.
    r.Register<MovementSwerveForwardModule>("MovementSwerveForwardModule")
        .Field("MyMovementType", &MovementSwerveForwardModule::MyMovementType)
        .Field("Delta", &MovementSwerveForwardModule::Delta)
        .Field("lastMouseDelta", &MovementSwerveForwardModule::lastMouseDelta)
        .Field("DesiredPos", &MovementSwerveForwardModule::DesiredPos)
        .Field("transformPos", &MovementSwerveForwardModule::transformPos)
        .Field("RelativeDesiredPos", &MovementSwerveForwardModule::RelativeDesiredPos)
        .Field("zeroVector", &MovementSwerveForwardModule::zeroVector)
        .Field("forwardSpeed", &MovementSwerveForwardModule::forwardSpeed)
        .Field("sidewaysSpeed", &MovementSwerveForwardModule::sidewaysSpeed)
        .Field("smoothFactor", &MovementSwerveForwardModule::smoothFactor)
        .Field("SmoothDampSpeed", &MovementSwerveForwardModule::SmoothDampSpeed)
        .Field("JumpForce", &MovementSwerveForwardModule::JumpForce)
        .Operation("Jump", &MovementSwerveForwardModule::Jump)
        .Operation("ResetAll", &MovementSwerveForwardModule::ResetAll);
    // The table knows nothing of the pairing between the two presets: a setting added to both
    // needs two Field lines, one under the plain name and one with the b_ prefix.
    r.Register<MovementSettingsModule>("MovementSettingsModule")
        .Field("forwardSpeed", &MovementSettingsModule::forwardSpeed)
        .Field("sidewaysSpeed", &MovementSettingsModule::sidewaysSpeed)
        .Field("smoothFactor", &MovementSettingsModule::smoothFactor)
        .Field("m_Boundary", &MovementSettingsModule::m_Boundary)
        .Field("AutoMove", &MovementSettingsModule::AutoMove)
        .Field("autoResetRotation", &MovementSettingsModule::autoResetRotation)
        .Field("rotationFactor", &MovementSettingsModule::rotationFactor)
        .Field("rotationLimits", &MovementSettingsModule::rotationLimits)
        .Field("rotationSpeed", &MovementSettingsModule::rotationSpeed)
        .Field("activeMovementSettings", &MovementSettingsModule::activeMovementSettings)
        .Field("b_forwardSpeed", &MovementSettingsModule::b_forwardSpeed)
        .Field("b_sidewaysSpeed", &MovementSettingsModule::b_sidewaysSpeed)
        .Field("b_smoothFactor", &MovementSettingsModule::b_smoothFactor)
        .Field("b_m_Boundary", &MovementSettingsModule::b_m_Boundary)
        .Field("b_AutoMove", &MovementSettingsModule::b_AutoMove)
        .Field("b_autoResetRotation", &MovementSettingsModule::b_autoResetRotation)
        .Field("b_rotationFactor", &MovementSettingsModule::b_rotationFactor)
        .Field("b_rotationLimits", &MovementSettingsModule::b_rotationLimits)
        .Field("b_rotationSpeed", &MovementSettingsModule::b_rotationSpeed)
        .Field("b_rotateMesh", &MovementSettingsModule::b_rotateMesh);
    // This bouncer offers fields only; none of its methods can be called by name through this
    // table.
    r.Register<BounceBall>("BounceBall")
        .Field("JumpPower", &BounceBall::JumpPower)
        .Field("JumpDuration", &BounceBall::JumpDuration)
        .Field("JumpAnimCurve", &BounceBall::JumpAnimCurve)
        .Field("FallDuration", &BounceBall::FallDuration)
        .Field("FallEase", &BounceBall::FallEase)
        .Field("CurrentY", &BounceBall::CurrentY)
        .Field("playOnStart", &BounceBall::playOnStart);
    // ground and GroundPlatform are two separate fields. Where two members share a type, swapping
    // their pointers would still compile and put each value into the other member, so keep string
    // and pointer in step.
    r.Register<BouncingBall>("BouncingBall")
        .Field("ground", &BouncingBall::ground)
        .Field("radius", &BouncingBall::radius)
        .Field("vel", &BouncingBall::vel)
        .Field("spring", &BouncingBall::spring)
        .Field("py", &BouncingBall::py)
        .Field("mass", &BouncingBall::mass)
        .Field("timescale", &BouncingBall::timescale)
        .Field("GroundPlatform", &BouncingBall::GroundPlatform);
}

}  // namespace game
