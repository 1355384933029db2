// The built-in player for --autoplay: holds the pointer and steers with a slow sway, so a run
// moves through a level without a person. It grows with the game's controls.
#pragma once

#include "engine/core/Input.h"

namespace rb {
class World;
}

namespace app {

class AutoplayInput final : public rb::InputSource {
public:
    explicit AutoplayInput(rb::World& world) : m_world(world) {}
    void Poll(rb::InputFrame& frame, double realTime) override;

private:
    rb::World& m_world;
};

}  // namespace app
