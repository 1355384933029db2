// The boot step: on its first frame it loads the level the player should resume.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LoadingSceneTransition : public rb::Component {
  public:
    const char* TypeName() const override { return "LoadingSceneTransition"; }

    // The levels every build holds (indices 1 to LevelCount): a stored level past them resumes at
    // a random one of them. The shipped boot scene sets it to the number of levels it ships.
    int LevelCount = 6;

  protected:
    void Start() override;
};

}  // namespace game
