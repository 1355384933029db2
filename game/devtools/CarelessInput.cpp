/*
 * Combines the built-in player's taps with a fixed, centred pointer.
 */
#include "game/devtools/CarelessInput.h"

#include "engine/core/World.h"

namespace game {

void CarelessInput::Poll(rb::InputFrame& frame, double realTime) {
    // Runs first, because the lines below must overwrite its pointer.
    m_controls.Poll(frame, realTime);
    const rb::Vector2 screen = m_world.input().screenSize();
    frame.pointerHeld = realTime >= 0.5;
    frame.pointerPosition = {screen.x * 0.5f, screen.y * 0.3f};
}

}  // namespace game
