// A feedback that spawns a template from the object pool a short delay after it is played,
// places it by one of four position modes (optionally parenting it), and returns it to the pool
// DespawnTime + 0.1 s after the spawn.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"
#include "engine/feedback/Feedback.h"

namespace game {

class WexFeedbackSpawnPFX : public rb::Feedback, public rb::PoolUser {
  public:
    enum class PositionModes { FeedbackPosition = 0, Transform = 1, WorldPosition = 2, Script = 3 };

    const char* TypeName() const override { return "WexFeedbackSpawnPFX"; }

    void PoolNeeds(std::vector<Need>& out) const override;

    // Fields in their authored order.
    std::shared_ptr<const rb::Prefab> ParticlesPrefab;

  private:
    rb::Ref<rb::GameObject> SpawnedObject;

  public:
    float DespawnTime = 3;
    float SpawnDelay = 0.1f;
    PositionModes PositionMode = PositionModes::FeedbackPosition;
    rb::Ref<rb::GameObject> InstantiatedPosition;
    rb::Vector3 TargetWorldPosition{};
    rb::Vector3 Offset{};
    bool SetParent = false;

    void PlayFeedback(rb::Vector3 position, float intensity) override;
    rb::GameObject* spawnedObject() const { return SpawnedObject.Get(); }

  protected:
    virtual void PositionParticleSystem(rb::GameObject* system, rb::Vector3 FeedbackPos);
    virtual rb::Vector3 GetPosition(rb::Vector3 position);

  private:
    rb::Routine InstantiateParticleSystem(rb::Vector3 FeedbackPos);
    bool m_reportedNoAnchor = false;
};

}  // namespace game

template <>
struct rb::EnumNames<game::WexFeedbackSpawnPFX::PositionModes> {
    static constexpr std::array names{"FeedbackPosition", "Transform", "WorldPosition", "Script"};
};
