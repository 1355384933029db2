// Plays a named sound, only while its screen shows when `onlyIfShown` is set.
#pragma once

#include <string>

#include "game/ui/UIFeedback.h"

namespace game {

class UISoundFeedback : public UIFeedback {
  public:
    const char* TypeName() const override { return "UISound"; }
    std::string sound;
    float volume = 1;

  protected:
    void PlayUI(rb::Vector3 position, float intensity) override;
};

}  // namespace game
