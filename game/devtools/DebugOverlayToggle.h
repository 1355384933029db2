// Shows and hides the debug overlay's panel with F1. The first live overlay wins: a second one
// (a scene's own, when the game manager's overlay has survived the load) removes itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class DebugOverlayToggle : public rb::Component {
  public:
    rb::Ref<rb::GameObject> panel;  // shown and hidden; starts as authored

    static DebugOverlayToggle* live() { return s_live.Get(); }
    const char* TypeName() const override { return "DebugOverlayToggle"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    static inline rb::Ref<DebugOverlayToggle> s_live;
};

}  // namespace game
