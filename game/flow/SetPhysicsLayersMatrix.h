// On creation, stops physics layer 2 from colliding with itself, for the rest of the run.
#pragma once

#include "engine/core/Component.h"

namespace game {

class SetPhysicsLayersMatrix : public rb::Component {
  public:
    const char* TypeName() const override { return "SetPhysicsLayersMatrix"; }

  protected:
    void Awake() override;
};

}  // namespace game
