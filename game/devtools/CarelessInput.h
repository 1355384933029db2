// A careless player for level checks: it holds the pointer from the start of the level all the way
// and never steers or lets go. Interface controls (the menu's start, the end screens) it works like the
// built-in player, so a check measures the level, not the menus.
#pragma once

#include <memory>

#include "engine/core/Input.h"
#include "game/devtools/Autoplay.h"

namespace game {

class CarelessInput final : public rb::InputSource {
  public:
    explicit CarelessInput(rb::World& world) : m_controls(world), m_world(world) {}
    void Poll(rb::InputFrame& frame, double realTime) override;

  private:
    AutoplayInput m_controls;  // only its taps are kept
    rb::World& m_world;
};

}  // namespace game
