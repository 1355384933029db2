#include "engine/render/Window.h"

namespace rb {

// The same on every platform: what a frame latched is cleared once the frame has read it.
void Window::ClearFrameEvents() {
    m_input.keysPressed.clear();
    m_input.taps.clear();
    m_input.playerLeft = false;
    if (m_releasePending) {
        m_input.pointerHeld = false;
        m_releasePending = false;
    }
}

void WindowInput::Poll(InputFrame& frame, double) {
    m_window.PumpEvents();
    const InputFrame& in = m_window.latched();
    frame.pointerHeld = in.pointerHeld;
    frame.pointerPosition = in.pointerPosition;
    frame.keysHeld = in.keysHeld;
    frame.keysPressed = in.keysPressed;
    frame.taps = in.taps;
    frame.quitRequested = m_window.closeRequested();
    frame.playerLeft = in.playerLeft;
    frame.keyboard = in.keyboard;
    m_window.ClearFrameEvents();
}

}  // namespace rb
