// The level scene's holder of shared references: the player's ball.
#pragma once

#include "engine/core/Component.h"

namespace game {

class BasketBallBrain;

class ReferenceManager : public rb::Component {
  public:
    static inline rb::Ref<ReferenceManager> rm;  // the first live instance

    rb::Ref<BasketBallBrain> Player_BasketBallBrain;

    const char* TypeName() const override { return "ReferenceManager"; }

  protected:
    void Awake() override {
        if (!rm) rm = this;
    }
};

}  // namespace game
