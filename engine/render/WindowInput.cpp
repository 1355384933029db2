#include "engine/render/Window.h"

namespace rb {

void WindowInput::Poll(InputFrame& frame, double) {
    m_window.PumpEvents();
    const InputFrame& in = m_window.latched();
    frame.pointerHeld = in.pointerHeld;
    frame.pointerPosition = in.pointerPosition;
    frame.keysHeld = in.keysHeld;
    frame.keysPressed = in.keysPressed;
    frame.taps = in.taps;
    frame.quitRequested = m_window.closeRequested();
    m_window.ClearFrameEvents();
}

}  // namespace rb
