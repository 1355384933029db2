#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/DriverAllocations.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit walks every thread's dynamic thread-local blocks as the sanitizer noted
// them from __tls_get_addr. Once the GL driver's libraries have made and dropped theirs, a note
// now and then names memory that is gone, and the check's tracer dies reading it: a SIGABRT after
// a window run whose tests all passed, about one run in fifty under load. Without the notes the
// check still scans each thread's stack, registers and static thread-local storage, where all of
// ours lives.
extern "C" const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace rb {

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    // Lives until Open returns, so it spans the whole set-up, the early returns included.
    const DriverAllocations driverSetUp;
    m_options = options;
    // Offscreen needs no display: SDL's offscreen driver renders through EGL (Mesa's llvmpipe).
    if (options.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // an earlier offscreen window must not decide this one
    // The mouse already stands for the first touch; touches must not arrive twice as a mouse too,
    // nor the mouse as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL chooses its video driver during this call, so the driver hint has to be in place before
    // it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && driver && std::strcmp(driver, "offscreen") == 0) {
        // SDL falls back to its offscreen driver when there is no display: a window nobody sees.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to open a window on (set DISPLAY, use xvfb-run, or run with --headless)";
        return false;
    }
    // SDL applies these when it creates the window and its context; set later, they would not
    // affect this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    // Sides below 1 are raised to 1, so a request of 0 by 720 asks SDL for 1 by 720.
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!m_window) {
        // The reason is read before the clean-up, because further SDL calls can replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_gl = SDL_GL_CreateContext(m_window);
    if (!m_gl) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        // Close must find nothing to do after a failed Open, so the window is destroyed here and
        // the pointer cleared, and the video system is given back.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // An offscreen window is never swapped, so it asks for no wait on the display.
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    // Pads are optional: if their subsystem does not start, the window still opens without them.
    if (!options.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // Pads already plugged in arrive as added events at the first pump.
        SDL_GameControllerEventState(SDL_ENABLE);
    }
    // Makes SDL send the text events that HandleEvent passes to onText.
    if (!options.offscreen) SDL_StartTextInput();
    m_close = false;
    m_open = true;
    return true;
}

void Window::Close() {
    // m_window marks whether there is anything to undo, so the destructor and a repeated Open can
    // call this freely.
    if (!m_window) return;
    // Pads are closed while their subsystem still runs; likewise the context goes before its
    // window, and the window before the video system.
    for (SDL_GameController* p : m_pads) SDL_GameControllerClose(p);
    m_pads.clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_gl) SDL_GL_DeleteContext(m_gl);
    m_gl = nullptr;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_open = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last one out releases what SDL keeps for the whole process (its bus connection, input
    // method, hints), here rather than in the exit handlers after main.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

Vector2 Window::drawableSize() const {
    if (!m_window) return {0, 0};
    // Offscreen, the requested size is the answer and SDL is not asked.
    if (m_options.offscreen)
        return {static_cast<float>(m_options.width), static_cast<float>(m_options.height)};
    int w = 0, h = 0;
    // On a high-density display this can exceed windowSize, for example 2560 by 1440 pixels for a
    // window of 1280 by 720 points.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::windowSize() const {
    if (!m_window) return {0, 0};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() {
    if (m_window && !m_options.offscreen) SDL_GL_SwapWindow(m_window);
}

// Key::Count stands for a key the game does not use, which is ignored.
void Window::SetKey(int sym, bool down) {
    Key k = Key::Count;
    switch (sym) {
        case SDLK_a:
            k = Key::A;
            break;
        case SDLK_d:
            k = Key::D;
            break;
        case SDLK_SPACE:
            k = Key::Space;
            break;
        case SDLK_ESCAPE:
            k = Key::Escape;
            break;
        case SDLK_p:
            k = Key::P;
            break;
        case SDLK_LEFT:
            k = Key::Left;
            break;
        case SDLK_RIGHT:
            k = Key::Right;
            break;
        case SDLK_UP:
            k = Key::Up;
            break;
        case SDLK_DOWN:
            k = Key::Down;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            k = Key::Enter;
            break;
        case SDLK_F1:
            k = Key::F1;
            break;
        case SDLK_F5:
            k = Key::F5;
            break;
        default:
            break;
    }
    if (k == Key::Count) return;
    const auto i = static_cast<std::size_t>(k);
    // Only the change from up to down queues a press, so a second down without a release between
    // adds nothing.
    if (down && !m_input.keysHeld[i]) m_input.keysPressed.push_back(k);
    m_input.keysHeld[i] = down;
}

void Window::HandleEvent(const SDL_Event& e) {
    const Vector2 drawable = drawableSize();
    const Vector2 win = windowSize();
    // Mouse coordinates are window points, top-left origin; the game wants drawable pixels,
    // bottom-left origin.
    const float sx = win.x > 0 ? drawable.x / win.x : 1, sy = win.y > 0 ? drawable.y / win.y : 1;
    auto toPixels = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * sx, drawable.y - static_cast<float>(y) * sy};
    };
    auto press = [&](Vector2 p) {
        m_input.pointerHeld = true;
        m_releasePending = false;
        m_input.pointerPosition = p;
    };
    switch (e.type) {
        case SDL_QUIT:
            m_close = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_close = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN)
                m_input.playerLeft = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            // The driver reset the device: the context's objects are gone and are made again.
            m_contextRestored = true;
            m_input.playerLeft = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                press(toPixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                m_input.pointerPosition = toPixels(e.button.x, e.button.y);
                m_releasePending = true;  // held for the rest of this frame: a quick tap is still seen
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && m_touchFinger < 0)
                m_input.pointerPosition = toPixels(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (m_touchFinger >= 0 && m_touchFinger != finger) break;  // only the first touch points
                m_touchFinger = finger;
            } else if (finger != m_touchFinger) {
                break;
            }
            const Vector2 p{e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y};
            if (e.type == SDL_FINGERDOWN)
                press(p);
            else
                m_input.pointerPosition = p;
            if (e.type == SDL_FINGERUP) {
                m_releasePending = true;
                m_touchFinger = -1;
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat) SetKey(e.key.keysym.sym, true);
            if (onText) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) onText("\b");
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) onText("\n");
            }
            break;
        case SDL_KEYUP:
            SetKey(e.key.keysym.sym, false);
            break;
        case SDL_TEXTINPUT:
            if (onText) onText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // The same pad can be announced twice (at start and as plugged in).
                if (std::find(m_pads.begin(), m_pads.end(), pad) == m_pads.end()) m_pads.push_back(pad);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = m_pads.begin(); it != m_pads.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    m_pads.erase(it);
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A pad steers the lanes and jumps like the keyboard.
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    SetKey(SDLK_a, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    SetKey(SDLK_d, down);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    SetKey(SDLK_SPACE, down);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    SetKey(SDLK_ESCAPE, down);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void Window::PumpEvents() {
    if (!m_window) return;
    m_pumped = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::Rumble(float strength, float seconds) {
    // Strength is limited to 0..1 and scaled to SDL's 16-bit range: 0.5 gives 32767. A negative
    // time counts as 0, and 0.25 s gives 250 ms. Both motors get the same value.
    const auto s = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto ms = static_cast<Uint32>(std::max(0.0f, seconds) * 1000.0f);
    for (SDL_GameController* p : m_pads) SDL_GameControllerRumble(p, s, s, ms);
}

void Window::StopRumble() {
    // A new rumble replaces the one running, so zero strength stops the pad at once.
    for (SDL_GameController* p : m_pads) SDL_GameControllerRumble(p, 0, 0, 0);
}

}  // namespace rb
