// Water: the ball (or the player) entering it loses the game. The ball itself is not told.
#pragma once

#include "engine/core/Component.h"

namespace game {

class WaterDeath : public rb::Component {
  public:
    void GameOverSequence(rb::Collider& other);
    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "WaterDeath"; }
};

}  // namespace game
