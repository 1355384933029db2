/*
 * Opens an SDL window with an OpenGL 3.3 core context, latches its input and fills it with one
 * plain colour. PumpEvents gathers SDL events into m_input; PlainWindowInput::Poll copies that
 * latch into the game's frame and then calls ClearFrameEvents to drop what belongs to one frame
 * only. Positions are in drawable pixels with y pointing up. Open has to succeed before PumpEvents
 * or Present, which use the window without testing it.
 */
#include "app/PlainWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace app {

// The context goes before the window it was made for. A non-null m_window also tells that the
// video subsystem is still running, because Open shuts it down itself when no window could be
// made.
PlainWindow::~PlainWindow() {
    if (m_gl) SDL_GL_DeleteContext(m_gl);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool PlainWindow::Open(const std::string& title, int width, int height, std::string& error) {
    // The mouse already stands for the first touch; touch must not also arrive as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes while creating the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_gl = SDL_GL_CreateContext(m_window);
    if (!m_gl) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        // The window and the subsystem stay open here and are released by the destructor.
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

// Pixels, not window units: the two differ on high-density displays. The size is 0 x 0 while there
// is no window.
rb::Vector2 PlainWindow::drawableSize() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void PlainWindow::ClearFrameEvents() {
    m_input.keysPressed.clear();
    m_input.taps.clear();
    // A release waits until the press has been polled once. If a click goes down and up within one
    // pump, Poll still copies pointerHeld as true, and only then is it cleared here for the next
    // poll.
    if (m_releasePending) {
        m_input.pointerHeld = false;
        m_releasePending = false;
    }
}

void PlainWindow::PumpEvents() {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(m_window, &winW, &winH);
    const rb::Vector2 drawable = drawableSize();
    const float sx = drawable.x / static_cast<float>(winW), sy = drawable.y / static_cast<float>(winH);
    // SDL counts mouse positions in window units from the top left. In a 540x960 window with a
    // 1080x1920 drawable both scales are 2, so (100, 200) becomes (200, 1520).
    auto toPixels = [&](float x, float y) { return rb::Vector2{x * sx, drawable.y - y * sy}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: m_close = true; break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    m_input.pointerHeld = true;
                    // A new press cancels a release not yet polled; otherwise ClearFrameEvents
                    // would end the new hold.
                    m_releasePending = false;
                    m_input.pointerPosition = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) m_releasePending = true;
                break;
            case SDL_MOUSEMOTION:
                m_input.pointerPosition = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (e.tfinger.fingerId != 0 && e.type == SDL_FINGERDOWN && m_input.pointerHeld) break;  // first touch only
                // Finger positions run from 0 to 1 across the window, so they are scaled by the
                // drawable size directly: y 0.25 in a height of 1920 gives 1440.
                m_input.pointerPosition = {e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y};
                if (e.type == SDL_FINGERDOWN) {
                    m_input.pointerHeld = true;
                    m_releasePending = false;
                }
                if (e.type == SDL_FINGERUP) m_releasePending = true;
                break;
            case SDL_KEYDOWN: {
                // Auto-repeat is dropped, so a key held down is listed as pressed once.
                if (e.key.repeat) break;
                // Count stands for a key the game does not use; it must not reach keysHeld, which
                // is indexed by the key's value.
                rb::Key k = rb::Key::Count;
                switch (e.key.keysym.sym) {
                    case SDLK_a: k = rb::Key::A; break;
                    case SDLK_d: k = rb::Key::D; break;
                    case SDLK_SPACE: k = rb::Key::Space; break;
                    case SDLK_ESCAPE: k = rb::Key::Escape; break;
                    case SDLK_p: k = rb::Key::P; break;
                    case SDLK_LEFT: k = rb::Key::Left; break;
                    case SDLK_RIGHT: k = rb::Key::Right; break;
                    case SDLK_RETURN: k = rb::Key::Enter; break;
                    case SDLK_F1: k = rb::Key::F1; break;
                    default: break;
                }
                if (k != rb::Key::Count) {
                    m_input.keysPressed.push_back(k);
                    m_input.keysHeld[static_cast<std::size_t>(k)] = true;
                }
                break;
            }
            case SDL_KEYUP:
                for (std::size_t i = 0; i < m_input.keysHeld.size(); ++i) m_input.keysHeld[i] = false;
                break;
            default: break;
        }
    }
}

void PlainWindow::Present() {
    const rb::Vector2 size = drawableSize();
    // Set anew every frame because the window can be resized.
    glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    glClearColor(0.53f, 0.78f, 0.96f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
}

// Everything has to be copied before ClearFrameEvents, which empties the lists and carries out a
// waiting release.
void PlainWindowInput::Poll(rb::InputFrame& frame, double) {
    const rb::InputFrame& in = m_window.latched();
    frame.pointerHeld = in.pointerHeld;
    frame.pointerPosition = in.pointerPosition;
    frame.keysHeld = in.keysHeld;
    frame.keysPressed = in.keysPressed;
    frame.taps = in.taps;
    m_window.ClearFrameEvents();
}

}  // namespace app
