// Calls a bound operation, only while its screen shows when `onlyIfShown` is set (the settings
// panel's closing list brings the menu back only when the panel's own close control closed it).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "game/ui/UIFeedback.h"

namespace game {

class UICallFeedback : public UIFeedback {
  public:
    const char* TypeName() const override { return "UICall"; }
    rb::Binding call;

  protected:
    void PlayUI(rb::Vector3 position, float intensity) override;
};

}  // namespace game
