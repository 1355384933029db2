#include "game/devtools/CarelessInput.h"

#include "engine/core/World.h"

namespace game {

void CarelessInput::Poll(rb::InputFrame& frame, double realTime) {
    m_controls.Poll(frame, realTime);
    const rb::Vector2 screen = m_world.input().screenSize();
    // A press made on the menu plays nothing: it presses once the level has started.
    frame.pointerHeld = AutoplayInput::GameStarted();
    frame.pointerPosition = {screen.x * 0.5f, screen.y * 0.3f};
}

}  // namespace game
