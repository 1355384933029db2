/*
 * Binds string names to the game's component classes, their data members and their callable
 * methods, all inside one rb::Registries. Each Register call opens an entry for a class, and the
 * Field and Operation calls chained to it add names to that entry through member pointers.
 * RegisterGameTypes is the sole entry point: it passes the same registries to four helpers private
 * to this file and to nine functions declared by the group headers. No component is created here,
 * so the tables have to be filled before a content loader that uses them reads a scene.
 */
#include "game/GameTypes.h"

#include "game/ball/BB_CollisionController.h"
#include "game/ball/BB_GroundDetection.h"
#include "game/ball/BB_rigidbodyFly.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/ball/BasketBallBrain.h"
#include "game/camera/CameraTypes.h"
#include "game/camera/Wex_AlwaysFacingCamera.h"
#include "game/camera/Wex_SmoothFollower.h"
#include "game/chasers/ChaserTypes.h"
#include "game/devtools/DevtoolsTypes.h"
#include "game/effects/EffectsTypes.h"
#include "game/effects/FXManager.h"
#include "game/effects/InteractivityManager.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/level/LevelTypes.h"
#include "game/movement/MovementTypes.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "game/ui/UiEffectTypes.h"
#include "game/ui/UiTypes.h"

namespace game {
namespace {

// The strings are separate from the C++ identifiers: renaming a member breaks the pointer at
// compile time, but the string can stay as it was, and content that uses the old string depends on
// that. Odd spellings such as BallKilleD are therefore part of the content format. A bound method
// must also stay free of overloads, since its plain address would then be ambiguous here.
void RegisterBall(rb::Registries& r) {
    r.components.Register<BasketBallBrain>("BasketBallBrain")
        .Field("bbjrb", &BasketBallBrain::bbjrb)
        .Field("NormalTrail", &BasketBallBrain::NormalTrail)
        .Field("FeverTrail", &BasketBallBrain::FeverTrail)
        .Field("TinyTrail", &BasketBallBrain::TinyTrail)
        .Operation("SetState", &BasketBallBrain::SetState)
        .Operation("FeverMode", &BasketBallBrain::FeverMode)
        .Operation("SetTrampolineState", &BasketBallBrain::SetTrampolineState)
        .Operation("BallKilleD", &BasketBallBrain::BallKilleD)
        .Operation("LevelEndSequence", &BasketBallBrain::LevelEndSequence);
    // SqueezeTime and SqueezeRecoveryTime act as rates, not durations: HandleSquash multiplies
    // them by the frame time to get a Lerp factor, so a value of 6 at 1/60 s closes a tenth of the
    // remaining gap per frame, and a larger value squashes faster. Jumpvelocity is both the upward
    // speed JumpImpulse sets and, plus 0.5, the speed above which FixedUpdate switches
    // BounceLimiter off. BounceLimiter is bound because Awake, which looks up the other
    // references, does not fill it.
    r.components.Register<BB_rigidbodyJump>("BB_rigidbodyJump")
        .Field("BounceLimiter", &BB_rigidbodyJump::BounceLimiter)
        .Field("SqueezeBendValue", &BB_rigidbodyJump::SqueezeBendValue)
        .Field("SqueezeTime", &BB_rigidbodyJump::SqueezeTime)
        .Field("SqueezeRecoveryTime", &BB_rigidbodyJump::SqueezeRecoveryTime)
        .Field("Jumpvelocity", &BB_rigidbodyJump::Jumpvelocity)
        .Operation("JumpImpulse", &BB_rigidbodyJump::JumpImpulse)
        .Operation("FreezeBallFromPeek", &BB_rigidbodyJump::FreezeBallFromPeek)
        .Operation("TemporaryStopJumping", &BB_rigidbodyJump::TemporaryStopJumping)
        .Operation("TemproaryRestoreJump", &BB_rigidbodyJump::TemproaryRestoreJump);
    // Required() directly follows GroundPoint, the one field here whose default is an empty
    // reference, so a new field must not be slipped in between the two. DistanceBetweenHit and
    // CloseToGround are left out, which keeps them as run-time state that content cannot set by
    // name.
    r.components.Register<BB_GroundDetection>("BB_GroundDetection")
        .Field("targetMask", &BB_GroundDetection::targetMask)
        .Field("offsetFactor", &BB_GroundDetection::offsetFactor)
        .Field("GroundPoint", &BB_GroundDetection::GroundPoint)
        .Required()
        .Field("MinimumSquashDistance", &BB_GroundDetection::MinimumSquashDistance)
        .Field("MaxSquashDistance", &BB_GroundDetection::MaxSquashDistance);
    // Registered without fields, so a scene can place the component, but its references to the
    // brain and to the last chaser hit cannot be set by name.
    r.components.Register<BB_CollisionController>("BB_CollisionController");
    // Only the y part of flyJumpImpulse is used, and as a velocity rather than an impulse: the
    // default of 14 replaces the ball's vertical speed while x and z are kept. FlyTime is the hang
    // in seconds, and flyDrag is the drag from which the fall fades. The component's references
    // are absent because Awake finds them.
    r.components.Register<BB_rigidbodyFly>("BB_rigidbodyFly")
        .Field("FlyTime", &BB_rigidbodyFly::FlyTime)
        .Field("flyDrag", &BB_rigidbodyFly::flyDrag)
        .Field("flyJumpImpulse", &BB_rigidbodyFly::flyJumpImpulse)
        .Operation("FlyBall", &BB_rigidbodyFly::FlyBall);
}

void RegisterMovement(rb::Registries& r) {
    // These two classes are not covered by RegisterMovementTypes, a separate function for the same
    // folder that RegisterGameTypes also calls.
    r.components.Register<PlayerSwerveMovement>("PlayerSwerveMovement")
        .Field("AllowMovement", &PlayerSwerveMovement::AllowMovement)
        .Field("sidewaysSpeed", &PlayerSwerveMovement::sidewaysSpeed)
        .Field("smoothFactor", &PlayerSwerveMovement::smoothFactor)
        .Field("maxStepShift", &PlayerSwerveMovement::maxStepShift)
        .Field("wallDistance", &PlayerSwerveMovement::wallDistance);
    // The prefixed speed and acceleration pairs and the plain pair are bound as separate names, so
    // setting one in content does not set another. SetMovementState takes a BasketBallStates
    // value, as the ball flight shows when it passes Flying and later NormalMode.
    r.components.Register<PlayerMovementController>("PlayerMovementController")
        .Field("canMove", &PlayerMovementController::canMove)
        .Field("n_Speed", &PlayerMovementController::n_Speed)
        .Field("n_Acceleration", &PlayerMovementController::n_Acceleration)
        .Field("Stacked_Speed", &PlayerMovementController::Stacked_Speed)
        .Field("Stacked_Acceleration", &PlayerMovementController::Stacked_Acceleration)
        .Field("fever_Speed", &PlayerMovementController::fever_Speed)
        .Field("fever_Acceleration", &PlayerMovementController::fever_Acceleration)
        .Field("speed", &PlayerMovementController::speed)
        .Field("acceleration", &PlayerMovementController::acceleration)
        .Field("deceleration", &PlayerMovementController::deceleration)
        .Field("groundFriction", &PlayerMovementController::groundFriction)
        .Field("airFriction", &PlayerMovementController::airFriction)
        .Field("brakingFriction", &PlayerMovementController::brakingFriction)
        .Field("airControl", &PlayerMovementController::airControl)
        .Operation("SetMovementState", &PlayerMovementController::SetMovementState)
        .Operation("ApplyImpulse", &PlayerMovementController::ApplyImpulse);
}

void RegisterCameraAndEffects(rb::Registries& r) {
    r.components.Register<Wex_SmoothFollower>("Wex_SmoothFollower")
        .Field("Mode", &Wex_SmoothFollower::Mode)
        .Field("FollowObj", &Wex_SmoothFollower::FollowObj)
        .Field("FollowOffset", &Wex_SmoothFollower::FollowOffset)
        .Field("CanFollow", &Wex_SmoothFollower::CanFollow);
    r.components.Register<Wex_AlwaysFacingCamera>("Wex_AlwaysFacingCamera");
    // The FB_ fields and FX_ operations do not pair up one to one: FB_AICollision and
    // FB_BallLandedBehindEnd have no operation of the same ending. FX_FlightPhase, which the
    // flight calls from C++ through FXManager::fx, has no name here, so content cannot call it as
    // an operation.
    r.components.Register<FXManager>("FXManager")
        .Field("FB_BallLanded", &FXManager::FB_BallLanded)
        .Field("FB_AIEscape", &FXManager::FB_AIEscape)
        .Field("FB_AIDeath", &FXManager::FB_AIDeath)
        .Field("FB_AICollision", &FXManager::FB_AICollision)
        .Field("FB_StackPickUp", &FXManager::FB_StackPickUp)
        .Field("FB_PlayerDeath", &FXManager::FB_PlayerDeath)
        .Field("FB_BallLandedBehindEnd", &FXManager::FB_BallLandedBehindEnd)
        .Field("FB_FlightLaunch", &FXManager::FB_FlightLaunch)
        .Field("FB_FlightLanding", &FXManager::FB_FlightLanding)
        .Field("FB_TrampolineTakeoff", &FXManager::FB_TrampolineTakeoff)
        .Field("FB_WallBreak", &FXManager::FB_WallBreak)
        .Field("FB_TileDip", &FXManager::FB_TileDip)
        .Field("FB_AIDive", &FXManager::FB_AIDive)
        .Field("FB_StackDeath", &FXManager::FB_StackDeath)
        .Field("FB_ScoreBlock", &FXManager::FB_ScoreBlock)
        .Field("SpeedLinesPFX", &FXManager::SpeedLinesPFX)
        .Field("Prefab_DetatchFX", &FXManager::Prefab_DetatchFX)
        .Operation("FX_BallLanded", &FXManager::FX_BallLanded)
        .Operation("FX_AIEscape", &FXManager::FX_AIEscape)
        .Operation("FX_AIDeath", &FXManager::FX_AIDeath)
        .Operation("FX_StackPickUp", &FXManager::FX_StackPickUp)
        .Operation("FX_PlayerDeath", &FXManager::FX_PlayerDeath)
        .Operation("FX_FlightLaunch", &FXManager::FX_FlightLaunch)
        .Operation("FX_FlightLanding", &FXManager::FX_FlightLanding)
        .Operation("FX_TrampolineTakeoff", &FXManager::FX_TrampolineTakeoff)
        .Operation("FX_WallBreak", &FXManager::FX_WallBreak)
        .Operation("FX_TileDip", &FXManager::FX_TileDip)
        .Operation("FX_AIDive", &FXManager::FX_AIDive)
        .Operation("FX_StackDeath", &FXManager::FX_StackDeath)
        .Operation("FX_ScoreBlock", &FXManager::FX_ScoreBlock)
        .Operation("FXSpeedLines", &FXManager::FXSpeedLines);
    r.components.Register<InteractivityManager>("InteractivityManager")
        .Field("FB_SmallTextSpawn", &InteractivityManager::FB_SmallTextSpawn)
        .Field("SmallText", &InteractivityManager::SmallText)
        .Field("spawnOffset", &InteractivityManager::spawnOffset)
        .Field("FB_BigTextSpawn", &InteractivityManager::FB_BigTextSpawn)
        .Field("BigText", &InteractivityManager::BigText)
        .Field("RandomTexts", &InteractivityManager::RandomTexts)
        .Field("BigTextPos", &InteractivityManager::BigTextPos)
        .Operation("SpawnSmallText", &InteractivityManager::SpawnSmallText)
        .Operation("SpawnBigText", &InteractivityManager::SpawnBigText)
        .Operation("SetSpawPos", &InteractivityManager::SetSpawPos);
}

// Holds the classes from the game/flow folder that RegisterGameTypes does not leave to
// RegisterFlowTypes. It is distinct from RegisterLevelTypes, which comes from game/level.
void RegisterLevel(rb::Registries& r) {
    r.components.Register<LevelManager>("LevelManager")
        .Field("PlayerPos", &LevelManager::PlayerPos)
        .Field("EndPos", &LevelManager::EndPos)
        .Field("DistanceProgressBar", &LevelManager::DistanceProgressBar)
        .Field("DistanceProgressBarWidget", &LevelManager::DistanceProgressBarWidget);
    r.components.Register<Level>("Level");
    r.components.Register<ReferenceManager>("ReferenceManager")
        .Field("Player_BasketBallBrain", &ReferenceManager::Player_BasketBallBrain);
}

}  // namespace

// The four private helpers can be reached only from here, so a new one has no effect until it is
// called in this list. A class added to an existing group needs its Register call in that group's
// function and no change here.
void RegisterGameTypes(rb::Registries& r) {
    RegisterFlowTypes(r);
    RegisterMovementTypes(r);
    RegisterBall(r);
    RegisterMovement(r);
    RegisterCameraAndEffects(r);
    RegisterLevel(r);
    RegisterLevelTypes(r);
    RegisterChaserTypes(r);
    RegisterCameraTypes(r);
    RegisterEffectsTypes(r);
    RegisterUiEffectTypes(r);
    RegisterUiTypes(r);
    RegisterDevtoolsTypes(r);
}

}  // namespace game
