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
    // The big moments of a run, each with its own list.
    void FX_FlightPhase(const char* phase, rb::Vector3 Pos);  // plays launch and end
    void FX_FlightLaunch(rb::Vector3 Pos);
    void FX_FlightLanding(rb::Vector3 Pos);
    void FX_TrampolineTakeoff(rb::Vector3 Pos);
    void FX_WallBreak(rb::Vector3 Pos);
    void FX_TileDip(rb::Vector3 Pos);
    void FX_AIDive(rb::Vector3 Pos);
    void FX_StackDeath(rb::Vector3 Pos);
    void FX_ScoreBlock(rb::Vector3 Pos);
    void FXSpeedLines(bool enableSpeedLines);

    const char* TypeName() const override { return "FXManager"; }

    // Authored in content; private to the hub's operations in spirit.
    rb::FeedbackList FB_BallLanded;
    rb::FeedbackList FB_AIEscape;
    rb::FeedbackList FB_AIDeath;
    rb::FeedbackList FB_AICollision;  // not played by any operation
    rb::FeedbackList FB_StackPickUp;
    rb::FeedbackList FB_PlayerDeath;
    rb::FeedbackList FB_BallLandedBehindEnd;  // in place of FB_BallLanded under an end screen
    rb::FeedbackList FB_FlightLaunch;
    rb::FeedbackList FB_FlightLanding;
    rb::FeedbackList FB_TrampolineTakeoff;
    rb::FeedbackList FB_WallBreak;
    rb::FeedbackList FB_TileDip;
    rb::FeedbackList FB_AIDive;
    rb::FeedbackList FB_StackDeath;
    rb::FeedbackList FB_ScoreBlock;

  protected:
    void Awake() override;

  private:
    bool EndScreenShown() const;
};

}  // namespace game
