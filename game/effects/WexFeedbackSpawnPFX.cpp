/*
 * Each play starts a routine that waits, spawns a clone at the computed position, books its return
 * to the pool, then parents and places it. The wait comes first, so a feedback or anchor that
 * moves during it is followed.
 */
#include "game/effects/WexFeedbackSpawnPFX.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "game/effects/PooledParticlePlacement.h"

namespace game {

void WexFeedbackSpawnPFX::PlayFeedback(rb::Vector3 position, float) {
    if (!isActive()) return;
    StartRoutine(InstantiateParticleSystem(position));
}

rb::Routine WexFeedbackSpawnPFX::InstantiateParticleSystem(rb::Vector3 FeedbackPos) {
    co_await rb::WaitSeconds{SpawnDelay};
    rb::World* w = world();
    if (!w) co_return;
    rb::ObjectPool& pool = rb::ObjectPool::Of(*w);
    // Spawned where it plays: the clone's particle systems burst the moment it is enabled.
    rb::GameObject* clone = pool.Spawn(ParticlesPrefab, GetPosition(FeedbackPos));
    // Stored before the null check, so a failed spawn clears the reference instead of leaving the
    // previous clone in it.
    SpawnedObject = clone;
    if (!clone) co_return;  // the pool said why
    pool.Despawn(clone, DespawnTime + 0.1f);
    PositionParticleSystem(clone, FeedbackPos);
}

void WexFeedbackSpawnPFX::PositionParticleSystem(rb::GameObject* system, rb::Vector3 FeedbackPos) {
    if (!system) return;
    detail::ParentSpawned(*this, *system);
    system->transform().SetPosition(GetPosition(FeedbackPos));
}

rb::Vector3 WexFeedbackSpawnPFX::GetPosition(rb::Vector3 position) {
    // The flag outlives the call, so a missing anchor is logged at most once although each spawn
    // asks twice.
    return detail::SpawnPosition(*this, position, m_reportedNoAnchor);
}

void WexFeedbackSpawnPFX::PoolNeeds(std::vector<Need>& out) const {
    out.push_back({ParticlesPrefab, 1, detail::SpawnParent(*this)});
}

}  // namespace game
