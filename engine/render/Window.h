// The game's window: portrait by default (540 x 960, a phone's 9:16), resizable, high-DPI aware
// (the viewport is the drawable size in pixels), with an OpenGL 3.3 core context. It reads mouse
// and touch as the one primary pointer, keys, typed text, and opens gamepads as they are plugged
// in (their rumble plays haptic patterns). Offscreen, it uses a hidden window of SDL's offscreen
// driver (EGL, no display needed) and the backend draws to its own framebuffer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/services/RumbleDevice.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace rb {

struct WindowOptions {
    std::string title = "Rebound";
    int width = 540;
    int height = 960;
    bool offscreen = false;  // hidden, no display needed; the size is exact
    bool vsync = true;
};

class Window final : public RumbleDevice {
  public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a message (no display, no GL 3.3) and nothing left open.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return m_open; }
    bool offscreen() const { return m_options.offscreen; }

    // Reads pending events into the latched input; WindowInput calls it once a frame.
    void PumpEvents();
    // True once since the last call when events were pumped (the renderer pumps a window that
    // no WindowInput reads, so it stays responsive under an input script).
    bool ConsumePumped() {
        const bool p = m_pumped;
        m_pumped = false;
        return p;
    }
    void Swap();
    bool closeRequested() const { return m_close; }
    // The drawing context is lost (the browser took it back): nothing can be drawn until it is
    // restored. Restored once since the last call: every GL object must be made again.
    bool contextLost() const { return m_contextLost; }
    bool ConsumeContextRestored() {
        const bool r = m_contextRestored;
        m_contextRestored = false;
        return r;
    }
    // True once since the last call when the page was hidden or its context lost: the time
    // since the last frame is time away, not play.
    bool ConsumeWasAway() {
        const bool a = m_wasAway;
        m_wasAway = false;
        return a;
    }
    Vector2 drawableSize() const;  // pixels
    Vector2 windowSize() const;    // screen coordinates (differs from pixels on high-DPI screens)

    // The input as latched since the last frame; a press released within the frame still reads as
    // held for that one frame.
    const InputFrame& latched() const { return m_input; }
    void ClearFrameEvents();
    // Typed text (UTF-8, "\b" for a backspace, "\n" for Enter), for the focused input field.
    std::function<void(std::string_view)> onText;

    // RumbleDevice
    void Rumble(float strength, float seconds) override;
    void StopRumble() override;
    int gamepadCount() const { return static_cast<int>(m_pads.size()); }

    // Test hook: feeds one SDL event as if it had arrived.
    void HandleEvent(const SDL_Event& e);

  private:
    friend struct WebEvents;  // the browser build's event callbacks
    void SetKey(int sym, bool down);

    WindowOptions m_options;
    SDL_Window* m_window = nullptr;
    void* m_gl = nullptr;
    bool m_open = false;
    InputFrame m_input;
    bool m_releasePending = false;
    bool m_close = false;
    bool m_pumped = false;
    bool m_contextLost = false;
    bool m_contextRestored = false;
    bool m_wasAway = false;
    long long m_touchFinger = -1;  // the finger that is the pointer, -1 none
    std::vector<_SDL_GameController*> m_pads;
};

// Fills each frame's input from the window.
class WindowInput final : public InputSource {
  public:
    explicit WindowInput(Window& window) : m_window(window) {}
    void Poll(InputFrame& frame, double realTime) override;

  private:
    Window& m_window;
};

}  // namespace rb
