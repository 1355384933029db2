// Sits on the root of the level's obstacles; on its first frame each variant obstacle among its
// direct children chooses what it shows.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Level : public rb::Component {
  public:
    const char* TypeName() const override { return "Level"; }

  protected:
    void Start() override;
};

}  // namespace game
