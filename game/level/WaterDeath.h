// Water: the ball (or the player) entering it loses the game. The ball itself is not told; the
// fall is shown by a splash where it went in, and the cameras that followed it stop above the water.
#pragma once

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class WaterDeath : public rb::Component {
  public:
    rb::FeedbackList SplashFeedback;  // played at the entry point: splash, sound, haptic

    void GameOverSequence(rb::Collider& other);
    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "WaterDeath"; }
};

}  // namespace game
