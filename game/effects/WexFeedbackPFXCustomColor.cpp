/*
 * Playing starts a routine that waits, takes a clone from the pool, remembers its
 * Wex_ParticleSystem, books its return and then settles its parent and position. Recolouring is a
 * second routine that hands the remembered component to the palette. They meet in SpawnedObject
 * and isSpawned; the flag stays set after the first spawn, so later recolours no longer wait.
 */
#include "game/effects/WexFeedbackPFXCustomColor.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "game/effects/PooledParticlePlacement.h"

namespace game {

void WexFeedbackPFXCustomColor::PlayFeedback(rb::Vector3 position, float) {
    if (!isActive()) return;
    StartRoutine(InstantiateParticleSystem(position));
}

rb::Routine WexFeedbackPFXCustomColor::InstantiateParticleSystem(rb::Vector3 FeedbackPos) {
    // The caller's position is fixed at play time, but the feedback's own or anchor position is
    // read after this delay.
    co_await rb::WaitSeconds{SpawnDelay};
    rb::World* w = world();
    if (!w) co_return;
    rb::ObjectPool& pool = rb::ObjectPool::Of(*w);
    // Spawned where it plays: the clone's particle systems burst the moment it is enabled.
    rb::GameObject* clone = pool.Spawn(ParticlesPrefab, GetPosition(FeedbackPos));
    if (!clone) co_return;  // the pool said why
    SpawnedObject = clone->GetComponent<Wex_ParticleSystem>();
    if (!SpawnedObject)
        w->Log("WexFeedbackPFXCustomColor: the template '" + ParticlesPrefab->name() +
               "' has no Wex_ParticleSystem on its root; it cannot be recoloured");
    isSpawned = true;
    // Counted from the spawn: with the defaults the clone goes back after 3.1 s, about 3.2 s after
    // the play.
    pool.Despawn(clone, DespawnTime + 0.1f);
    PositionParticleSystem(clone, FeedbackPos);
}

void WexFeedbackPFXCustomColor::PositionParticleSystem(rb::GameObject* system, rb::Vector3 FeedbackPos) {
    if (!system) return;
    // Parent first, then position, so the clone ends at the chosen world point under its new
    // parent.
    detail::ParentSpawned(*this, *system);
    system->transform().SetPosition(GetPosition(FeedbackPos));
}

rb::Vector3 WexFeedbackPFXCustomColor::GetPosition(rb::Vector3 position) {
    return detail::SpawnPosition(*this, position, m_reportedNoAnchor);
}

void WexFeedbackPFXCustomColor::SetColor(MaterialsColors materialsColors) {
    StartRoutine(SetColorCo(materialsColors));
}

rb::Routine WexFeedbackPFXCustomColor::SetColorCo(MaterialsColors materialsColors) {
    co_await rb::WaitUntil{[this] { return isSpawned; }};
    rb::World* w = world();
    // Read after the wait, so a palette set in the meantime is still used.
    if (ColorsManager* palette = colorsManager.Get())
        palette->ChangeColors(SpawnedObject.Get(), materialsColors);
    else if (w)
        w->Log("WexFeedbackPFXCustomColor: no colorsManager set; the clone keeps its colours");
    if (w) w->Log("xxxx");
}

void WexFeedbackPFXCustomColor::PoolNeeds(std::vector<Need>& out) const {
    out.push_back({ParticlesPrefab, 1, detail::SpawnParent(*this)});
}

}  // namespace game
