// After every frame, turns its object to face the same way as the main camera (a billboard).
#pragma once

#include "engine/core/Component.h"

namespace game {

class Wex_AlwaysFacingCamera : public rb::Component {
  public:
    const char* TypeName() const override { return "Wex_AlwaysFacingCamera"; }

  protected:
    void LateUpdate() override;
};

}  // namespace game
