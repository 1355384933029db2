/*
 * Binds the names used in level content to the members and methods of the level components and of
 * the level-end settings asset. RegisterLevelTypes runs through the types once, chaining Field for
 * data that content may set and Operation for methods that it may call by name. Components go into
 * one registry and the settings asset into another. The strings stand apart from the C++ names, so
 * renaming a member leaves content valid, while changing a string breaks content that uses the old
 * one.
 */
#include "game/level/LevelTypes.h"

#include "engine/feedback/FeedbackList.h"
#include "engine/fx/Blast.h"
#include "engine/fx/Fracture.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/tween/AnimationCurve.h"
#include "game/level/AchievementBlock.h"
#include "game/level/FloorInteraction.h"
#include "game/level/LevelEndMechanic.h"
#include "game/level/LevelEndTrigger.h"
#include "game/level/LevelEndWall.h"
#include "game/level/ObstacleExplosion.h"
#include "game/level/Obstacle_Damager.h"
#include "game/level/Obstacle_Multi.h"
#include "game/level/Pickup_BBHoop.h"
#include "game/level/Pickup_Trampoline.h"
#include "game/level/PlayerStackBrain.h"
#include "game/level/SOLevelEndSettings.h"
#include "game/level/WaterDeath.h"

namespace game {

void RegisterLevelTypes(rb::Registries& r) {
    auto& c = r.components;
    // The component references are not fields because Awake looks them up on the character itself.
    // CurrentBall is left out too, as PickBall sets it during play.
    c.Register<PlayerStackBrain>("PlayerStackBrain")
        .Field("isPicked", &PlayerStackBrain::isPicked)
        .Field("isDead", &PlayerStackBrain::isDead)
        .Operation("KillStack", &PlayerStackBrain::KillStack);
    // HoopCollected is run-time state and stays out of the list. The order of toDisable matters to
    // authors, since its first collider stands for the body that is knocked away.
    c.Register<Pickup_BBHoop>("Pickup_BBHoop")
        .Field("DunkedFB", &Pickup_BBHoop::DunkedFB)
        .Field("DunkedForwardForce", &Pickup_BBHoop::DunkedForwardForce)
        .Field("HoopDestroyForce", &Pickup_BBHoop::HoopDestroyForce)
        .Field("toDisable", &Pickup_BBHoop::toDisable);
    // PlayerBasketBall and oldState are filled in during play and so are not offered here.
    // PerformJump called as an operation does nothing until a ball has entered the trigger,
    // because only then is PlayerBasketBall set.
    c.Register<Pickup_Trampoline>("Pickup_Trampoline")
        .Field("isControlled", &Pickup_Trampoline::isControlled)
        .Field("UnControlledJumpForce", &Pickup_Trampoline::UnControlledJumpForce)
        .Field("JumpHeight", &Pickup_Trampoline::JumpHeight)
        .Field("JumpDurationMultiplier", &Pickup_Trampoline::JumpDurationMultiplier)
        .Field("LandedPos", &Pickup_Trampoline::LandedPos)
        .Field("JumpCurve", &Pickup_Trampoline::JumpCurve)
        .Field("LandingGuardTime", &Pickup_Trampoline::LandingGuardTime)
        .Operation("PerformJump", &Pickup_Trampoline::PerformJump);
    // The damage type is an enum whose content names come from its EnumNames specialisation,
    // "push" and "kill", listed in the order of the values 0 and 1.
    c.Register<Obstacle_Damager>("Obstacle_Damager")
        .Field("ObstacleDamageType", &Obstacle_Damager::ObstacleDamageType)
        .Field("PushForce", &Obstacle_Damager::PushForce);
    // The content name InitialIndex is bound straight to m_InitialIndex, so loading a value does
    // not pass through SetInitialIndex and its label update.
    c.Register<Obstacle_Multi>("Obstacle_Multi")
        .Field("doRandom", &Obstacle_Multi::doRandom)
        .Field("DisplayValue", &Obstacle_Multi::DisplayValue)
        .Field("InitialIndex", &Obstacle_Multi::m_InitialIndex)
        .Field("ObstacleTypes", &Obstacle_Multi::ObstacleTypes)
        .Operation("EnableObstacle", &Obstacle_Multi::EnableObstacle)
        .Operation("DisableAllObstacles", &Obstacle_Multi::DisableAllObstacles);
    c.Register<ObstacleExplosion>("ObstacleExplosion")
        .Field("AliveMesh", &ObstacleExplosion::AliveMesh)
        .Field("FragmentedMesh", &ObstacleExplosion::FragmentedMesh)
        .Field("Bomb", &ObstacleExplosion::Bomb)
        .Field("DebrisFXPrefab", &ObstacleExplosion::DebrisFXPrefab)
        .Field("FXOffset", &ObstacleExplosion::FXOffset)
        .Operation("ExplodeWall", &ObstacleExplosion::ExplodeWall);
    c.Register<WaterDeath>("WaterDeath").Field("SplashFeedback", &WaterDeath::SplashFeedback);
    // doFX is not offered as a field; Awake sets it to true, so each tile starts ready for one
    // hit.
    c.Register<FloorInteraction>("FloorInteraction")
        .Field("TopMesh", &FloorInteraction::TopMesh)
        .Field("BottomMesh", &FloorInteraction::BottomMesh)
        .Field("FXSPawnPos", &FloorInteraction::FXSPawnPos)
        .Field("FloorHitFXPrefab", &FloorInteraction::FloorHitFXPrefab)
        .Operation("SRHitEffects", &FloorInteraction::SRHitEffects);
    c.Register<LevelEndTrigger>("LevelEndTrigger")
        .Field("LevelCompletedFeedback", &LevelEndTrigger::LevelCompletedFeedback)
        .Operation("LevelCompleted", &LevelEndTrigger::LevelCompleted);
    // LastEnteredBlock takes the block index as an argument, unlike the other operations of this
    // type. lastEnteredBlockInt is a result of play and is not a field.
    c.Register<LevelEndMechanic>("LevelEndMechanic")
        .Field("LevelEndSettings", &LevelEndMechanic::LevelEndSettings)
        .Field("SpawnNumber", &LevelEndMechanic::SpawnNumber)
        .Field("AchievementBlockPrefab", &LevelEndMechanic::AchievementBlockPrefab)
        .Field("InitialStartDistance", &LevelEndMechanic::InitialStartDistance)
        .Operation("SetValues", &LevelEndMechanic::SetValues)
        .Operation("ClearAll", &LevelEndMechanic::ClearAll)
        .Operation("LastEnteredBlock", &LevelEndMechanic::LastEnteredBlock)
        .Operation("PlayerFinishedEndSequence", &LevelEndMechanic::PlayerFinishedEndSequence);
    // SetData is not an operation: it needs a colour, a text, an index and the mechanic, which
    // calling code has to supply.
    c.Register<AchievementBlock>("AchievementBlock")
        .Field("KeyIndex", &AchievementBlock::KeyIndex)
        .Field("Mesh", &AchievementBlock::Mesh)
        .Field("lvlEndWall", &AchievementBlock::lvlEndWall)
        .Field("TitleDisplay", &AchievementBlock::TitleDisplay)
        .Field("Confetti", &AchievementBlock::Confetti)
        .Field("TitleStep", &AchievementBlock::TitleStep)
        .Operation("PlayerEntered", &AchievementBlock::PlayerEntered)
        .Operation("doBlockFX", &AchievementBlock::doBlockFX);
    // Has no fields or operations of its own, but still needs an entry for content to name it.
    c.Register<LevelEndWall>("LevelEndWall");

    // An asset rather than a component, so it goes into the asset registry. LevelEndValues is read
    // by the FieldCodec specialised for its map type, with block indices as the keys.
    r.assets.Register<SOLevelEndSettings>("SOLevelEndSettings")
        .Field("SpawnOffset", &SOLevelEndSettings::SpawnOffset)
        .Field("AchievementBlockPrefab", &SOLevelEndSettings::AchievementBlockPrefab)
        .Field("LevelEndValues", &SOLevelEndSettings::LevelEndValues);
}

}  // namespace game
