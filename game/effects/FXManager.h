// The effects hub: one feedback list a gameplay moment, played at a world position, and the
// speed lines. Gameplay reaches it only through FXManager::fx.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/render/ParticleSystem.h"

namespace rb {
class Prefab;
}

namespace game {

class FXManager : public rb::Component {
  public:
    static rb::Ref<FXManager> fx;  // the first live hub

    rb::Ref<rb::ParticleSystem> SpeedLinesPFX;
    std::shared_ptr<const rb::Prefab> Prefab_DetatchFX;  // kept for content; no operation uses it

    void FX_BallLanded(rb::Vector3 Pos);
    void FX_AIEscape(rb::Vector3 Pos);
    void FX_AIDeath(rb::Vector3 Pos);
    void FX_StackPickUp(rb::Vector3 Pos);
    void FX_PlayerDeath(rb::Vector3 Pos);
    void FXSpeedLines(bool enableSpeedLines);

    const char* TypeName() const override { return "FXManager"; }

    // Authored in content; private to the hub's operations in spirit.
    rb::FeedbackList FB_BallLanded;
    rb::FeedbackList FB_AIEscape;
    rb::FeedbackList FB_AIDeath;
    rb::FeedbackList FB_AICollision;  // not played by any operation
    rb::FeedbackList FB_StackPickUp;
    rb::FeedbackList FB_PlayerDeath;

  protected:
    void Awake() override;
};

}  // namespace game
