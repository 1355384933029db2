#include "app/Autoplay.h"

#include <cmath>

#include "engine/core/World.h"

namespace app {

void AutoplayInput::Poll(rb::InputFrame& frame, double realTime) {
    const rb::Vector2 screen = m_world.input().screenSize();
    // Start the level, then hold with a gentle sideways sway.
    if (realTime >= 1.0 && realTime < 1.0 + 1.0 / 120.0) frame.taps.emplace_back("StartButton");
    frame.pointerHeld = realTime >= 1.5;
    frame.pointerPosition = {screen.x * (0.5f + 0.15f * static_cast<float>(std::sin(realTime * 0.9))), screen.y * 0.3f};
}

}  // namespace app
