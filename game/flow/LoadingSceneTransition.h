// The boot step: on its first frame it loads the level the player should resume.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LoadingSceneTransition : public rb::Component {
  public:
    const char* TypeName() const override { return "LoadingSceneTransition"; }

    // The levels a boot step knows without a game manager to ask: six every build holds.
    static constexpr int kMinimumLevels = 6;

  protected:
    void Start() override;
};

}  // namespace game
