// The boot step: on its first frame it loads the level the player should resume.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LoadingSceneTransition : public rb::Component {
  public:
    const char* TypeName() const override { return "LoadingSceneTransition"; }

  protected:
    void Start() override;
};

}  // namespace game
