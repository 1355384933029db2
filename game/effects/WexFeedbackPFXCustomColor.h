// The pooled particle feedback for colourable effects: spawns a template carrying a
// Wex_ParticleSystem like WexFeedbackSpawnPFX, and recolours the newest clone with a palette
// colour on SetColor (waiting for the first clone when there is none yet).
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"
#include "engine/feedback/Feedback.h"
#include "game/effects/ColorsManager.h"
#include "game/effects/MaterialsColors.h"
#include "game/effects/Wex_ParticleSystem.h"

namespace game {

class WexFeedbackPFXCustomColor : public rb::Feedback, public rb::PoolUser {
  public:
    enum class PositionModes { FeedbackPosition = 0, Transform = 1, WorldPosition = 2, Script = 3 };

    const char* TypeName() const override { return "WexFeedbackPFXCustomColor"; }

    void PoolNeeds(std::vector<Need>& out) const override;

    // Fields in their authored order.
    rb::Ref<ColorsManager> colorsManager;
    std::shared_ptr<const rb::Prefab> ParticlesPrefab;  // a template whose root carries a Wex_ParticleSystem

  private:
    rb::Ref<Wex_ParticleSystem> SpawnedObject;

  public:
    float DespawnTime = 3;
    float SpawnDelay = 0.1f;

  private:
    bool isSpawned = false;

  public:
    PositionModes PositionMode = PositionModes::FeedbackPosition;
    rb::Ref<rb::GameObject> InstantiatedPosition;
    rb::Vector3 TargetWorldPosition{};
    rb::Vector3 Offset{};
    bool SetParent = false;

    void PlayFeedback(rb::Vector3 position, float intensity) override;
    void SetColor(MaterialsColors materialsColors);

    Wex_ParticleSystem* spawnedObject() const { return SpawnedObject.Get(); }
    bool spawned() const { return isSpawned; }

  protected:
    virtual void PositionParticleSystem(rb::GameObject* system, rb::Vector3 FeedbackPos);
    virtual rb::Vector3 GetPosition(rb::Vector3 position);

  private:
    rb::Routine InstantiateParticleSystem(rb::Vector3 FeedbackPos);
    rb::Routine SetColorCo(MaterialsColors materialsColors);
    bool m_reportedNoAnchor = false;
};

}  // namespace game

template <>
struct rb::EnumNames<game::WexFeedbackPFXCustomColor::PositionModes> {
    static constexpr std::array names{"FeedbackPosition", "Transform", "WorldPosition", "Script"};
};
