#include "game/effects/WexFeedbackPFXCustomColor.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"

namespace game {

void WexFeedbackPFXCustomColor::PlayFeedback(rb::Vector3 position, float) {
    if (!isActive()) return;
    StartRoutine(InstantiateParticleSystem(position));
}

rb::Routine WexFeedbackPFXCustomColor::InstantiateParticleSystem(rb::Vector3 FeedbackPos) {
    co_await rb::WaitSeconds{SpawnDelay};
    rb::World* w = world();
    if (!w) co_return;
    rb::ObjectPool& pool = rb::ObjectPool::Of(*w);
    rb::GameObject* clone = pool.Spawn(ParticlesPrefab);
    if (!clone) co_return;  // the pool said why
    SpawnedObject = clone->GetComponent<Wex_ParticleSystem>();
    if (!SpawnedObject)
        w->Log("WexFeedbackPFXCustomColor: the template '" + ParticlesPrefab->name() +
               "' has no Wex_ParticleSystem on its root; it cannot be recoloured");
    isSpawned = true;
    pool.Despawn(clone, DespawnTime + 0.1f);
    PositionParticleSystem(clone, FeedbackPos);
}

void WexFeedbackPFXCustomColor::PositionParticleSystem(rb::GameObject* system, rb::Vector3 FeedbackPos) {
    if (!system) return;
    if (SetParent) {
        if (PositionMode == PositionModes::FeedbackPosition) {
            if (rb::GameObject* own = gameObject()) system->transform().SetParent(&own->transform(), true);
        } else if (PositionMode == PositionModes::Transform) {
            if (rb::GameObject* anchor = InstantiatedPosition.Get()) system->transform().SetParent(&anchor->transform(), true);
            else if (rb::World* w = world()) w->Log("Set Parent Transform in Inspector");
        }
    }
    system->transform().SetPosition(GetPosition(FeedbackPos));
}

rb::Vector3 WexFeedbackPFXCustomColor::GetPosition(rb::Vector3 position) {
    rb::GameObject* own = gameObject();
    const rb::Vector3 ownPosition = own ? own->transform().position() : rb::Vector3{};
    switch (PositionMode) {
        case PositionModes::FeedbackPosition: return ownPosition + Offset;
        case PositionModes::Transform:
            if (rb::GameObject* anchor = InstantiatedPosition.Get()) return anchor->transform().position() + Offset;
            if (!m_reportedNoAnchor)
                if (rb::World* w = world()) {
                    m_reportedNoAnchor = true;
                    w->Log("WexFeedbackPFXCustomColor: Transform mode without InstantiatedPosition; spawning at the "
                           "feedback's own position");
                }
            return ownPosition + Offset;
        case PositionModes::WorldPosition: return TargetWorldPosition + Offset;
        case PositionModes::Script:
        default: return position + Offset;
    }
}

void WexFeedbackPFXCustomColor::SetColor(MaterialsColors materialsColors) { StartRoutine(SetColorCo(materialsColors)); }

rb::Routine WexFeedbackPFXCustomColor::SetColorCo(MaterialsColors materialsColors) {
    co_await rb::WaitUntil{[this] { return isSpawned; }};
    rb::World* w = world();
    if (ColorsManager* palette = colorsManager.Get()) palette->ChangeColors(SpawnedObject.Get(), materialsColors);
    else if (w) w->Log("WexFeedbackPFXCustomColor: no colorsManager set; the clone keeps its colours");
    if (w) w->Log("xxxx");
}

}  // namespace game
