// A plain window with an OpenGL context that clears to the sky colour, and the input source that
// reads its mouse, touch and keys. It stands in until the renderer draws the scene.
#pragma once

#include <string>

#include "engine/core/Input.h"

struct SDL_Window;

namespace app {

class PlainWindow {
public:
    PlainWindow() = default;
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    bool Open(const std::string& title, int width, int height, std::string& error);
    // Reads pending window events into the latched input state.
    void PumpEvents();
    void Present();
    bool closeRequested() const { return m_close; }
    rb::Vector2 drawableSize() const;
    const rb::InputFrame& latched() const { return m_input; }
    void ClearFrameEvents();

private:
    SDL_Window* m_window = nullptr;
    void* m_gl = nullptr;
    rb::InputFrame m_input;
    bool m_releasePending = false;  // a press and release inside one frame still counts as a press
    bool m_close = false;
};

class PlainWindowInput final : public rb::InputSource {
public:
    explicit PlainWindowInput(PlainWindow& window) : m_window(window) {}
    void Poll(rb::InputFrame& frame, double realTime) override;

private:
    PlainWindow& m_window;
};

}  // namespace app
