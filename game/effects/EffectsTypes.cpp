/*
 * Binds content names to the members of the effects components and feedbacks. Components go
 * straight into the component registry, while feedbacks go through RegisterFeedback, which takes
 * the whole set of registries. Both return something that fields and operations are chained on.
 * The names are plain strings, so renaming a member in C++ leaves content valid only while its
 * string stays the same.
 */
#include "game/effects/EffectsTypes.h"

#include "engine/feedback/FeedbackList.h"
#include "game/effects/ColorsManager.h"
#include "game/effects/TweenAnimationFeedback.h"
#include "game/effects/TweenPathFeedback.h"
#include "game/effects/VibrationsManager.h"
#include "game/effects/WexFeedbackPFXCustomColor.h"
#include "game/effects/WexFeedbackSpawnPFX.h"
#include "game/effects/WexFeedbackTweenAnim.h"
#include "game/effects/Wex_ParticleSystem.h"

namespace game {

void RegisterEffectsTypes(rb::Registries& r) {
    using VM = VibrationsManager;
    using Op = void (VM::*)();
    r.components.Register<VM>("VibrationsManager")
        .Operation("Haptic_Success", static_cast<Op>(&VM::Haptic_Success))
        .Operation("Haptic_Failure", static_cast<Op>(&VM::Haptic_Failure))
        .Operation("Haptic_SoftImpact", static_cast<Op>(&VM::Haptic_SoftImpact))
        .Operation("Haptic_MediumImpact", static_cast<Op>(&VM::Haptic_MediumImpact))
        .Operation("Haptic_HeavyImpact", static_cast<Op>(&VM::Haptic_HeavyImpact))
        .Operation("Haptic_RigidImpact", static_cast<Op>(&VM::Haptic_RigidImpact))
        .Operation("Haptic_LightImpact", static_cast<Op>(&VM::Haptic_LightImpact))
        .Operation("Haptic_Selection", static_cast<Op>(&VM::Haptic_Selection));
    // The map has its own JSON form, given by the FieldCodec specialisation declared in
    // ColorsManager.h, so that header has to be included here.
    r.components.Register<ColorsManager>("ColorsManager")
        .Field("ColorsHolderDict", &ColorsManager::ColorsHolderDict);
    // ColorsManager::ChangeColors reads MaterialsToChange and ColorsToChange; it does not touch
    // the two secondary lists.
    r.components.Register<Wex_ParticleSystem>("Wex_ParticleSystem")
        .Field("MaterialsToChange", &Wex_ParticleSystem::MaterialsToChange)
        .Field("SecondaryMaterialsToChange", &Wex_ParticleSystem::SecondaryMaterialsToChange)
        .Field("ColorsToChange", &Wex_ParticleSystem::ColorsToChange)
        .Field("SecondaryColorsToChange", &Wex_ParticleSystem::SecondaryColorsToChange);

    // In SpawnPosition, PositionMode decides which field counts: FeedbackPosition uses the
    // feedback's own object, Transform uses InstantiatedPosition, WorldPosition uses
    // TargetWorldPosition, and Script uses the position passed in. Offset is added in every mode.
    // SetParent has an effect only in the FeedbackPosition and Transform modes.
    rb::RegisterFeedback<WexFeedbackSpawnPFX>(r, "WexFeedbackSpawnPFX")
        .Field("ParticlesPrefab", &WexFeedbackSpawnPFX::ParticlesPrefab)
        .Field("DespawnTime", &WexFeedbackSpawnPFX::DespawnTime)
        .Field("SpawnDelay", &WexFeedbackSpawnPFX::SpawnDelay)
        .Field("PositionMode", &WexFeedbackSpawnPFX::PositionMode)
        .Field("InstantiatedPosition", &WexFeedbackSpawnPFX::InstantiatedPosition)
        .Field("TargetWorldPosition", &WexFeedbackSpawnPFX::TargetWorldPosition)
        .Field("Offset", &WexFeedbackSpawnPFX::Offset)
        .Field("SetParent", &WexFeedbackSpawnPFX::SetParent);
    // The placement fields must keep the same member names as in WexFeedbackSpawnPFX, because the
    // placement templates reach them by name in either class. SetColor is the one operation that a
    // feedback declares here.
    rb::RegisterFeedback<WexFeedbackPFXCustomColor>(r, "WexFeedbackPFXCustomColor")
        .Field("colorsManager", &WexFeedbackPFXCustomColor::colorsManager)
        .Field("ParticlesPrefab", &WexFeedbackPFXCustomColor::ParticlesPrefab)
        .Field("DespawnTime", &WexFeedbackPFXCustomColor::DespawnTime)
        .Field("SpawnDelay", &WexFeedbackPFXCustomColor::SpawnDelay)
        .Field("PositionMode", &WexFeedbackPFXCustomColor::PositionMode)
        .Field("InstantiatedPosition", &WexFeedbackPFXCustomColor::InstantiatedPosition)
        .Field("TargetWorldPosition", &WexFeedbackPFXCustomColor::TargetWorldPosition)
        .Field("Offset", &WexFeedbackPFXCustomColor::Offset)
        .Field("SetParent", &WexFeedbackPFXCustomColor::SetParent)
        .Operation("SetColor", &WexFeedbackPFXCustomColor::SetColor);
    rb::RegisterFeedback<WexFeedbackTweenAnim>(r, "WexFeedbackTweenAnim")
        .Field("TweenObj", &WexFeedbackTweenAnim::TweenObj);
    // Mode is turned into a command when the feedback plays; a stored number outside the command
    // range then sends nothing.
    rb::RegisterFeedback<TweenAnimationFeedback>(r, "TweenAnimationFeedback")
        .Field("TargetTweenAnimation", &TweenAnimationFeedback::TargetTweenAnimation)
        .Field("Mode", &TweenAnimationFeedback::Mode);
    // Same rule for Mode as above, since TweenPathFeedback goes through the same CommandOfMode.
    rb::RegisterFeedback<TweenPathFeedback>(r, "TweenPathFeedback")
        .Field("TargetTweenPath", &TweenPathFeedback::TargetTweenPath)
        .Field("Mode", &TweenPathFeedback::Mode);
}

}  // namespace game
