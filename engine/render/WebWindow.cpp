// The window in the browser: the page's canvas with a WebGL 2 context. Touch and mouse are the
// one pointer (the first finger only), in the canvas's device pixels with the origin bottom-left,
// as the game expects; keys come from the page; the phone's vibration stands for rumble. A hidden
// or blurred page, or a lost WebGL context, tells the game the player left; the context is
// made again when the browser gives it back.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "engine/render/Window.h"

namespace rb {

namespace {
// A CSS selector, as the Emscripten calls expect: the page's element with the id "canvas".
constexpr const char* kCanvas = "#canvas";
}

struct WebEvents {
    // CSS pixels of the canvas -> drawable pixels, origin bottom-left.
    static Vector2 ToPixels(const Window& w, double cssX, double cssY) {
        const Vector2 drawable = w.drawableSize();
        const Vector2 css = w.windowSize();
        const float sx = css.x > 0 ? drawable.x / css.x : 1, sy = css.y > 0 ? drawable.y / css.y : 1;
        return {static_cast<float>(cssX) * sx, drawable.y - static_cast<float>(cssY) * sy};
    }
    static void Press(Window& w, Vector2 p) {
        w.m_input.pointerHeld = true;
        w.m_releasePending = false;
        w.m_input.pointerPosition = p;
    }
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& w = *static_cast<Window*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const long long finger = t.identifier;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (w.m_touchFinger >= 0 && w.m_touchFinger != finger) continue;  // only the first finger
                w.m_touchFinger = finger;
                Press(w, ToPixels(w, t.targetX, t.targetY));
            } else if (finger == w.m_touchFinger) {
                w.m_input.pointerPosition = ToPixels(w, t.targetX, t.targetY);
                if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                    w.m_releasePending = true;  // held for the rest of this frame: a quick tap is seen
                    w.m_touchFinger = -1;
                }
            }
        }
        return EM_TRUE;  // no scrolling, zooming or emulated mouse events under the finger
    }
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& w = *static_cast<Window*>(user);
        if (w.m_touchFinger >= 0) return EM_TRUE;
        const Vector2 p = ToPixels(w, e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
            Press(w, p);
        else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) {
            w.m_input.pointerPosition = p;
            if (w.m_input.pointerHeld) w.m_releasePending = true;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
            w.m_input.pointerPosition = p;
        return EM_TRUE;
    }
    static Key KeyOf(const char* code) {
        struct Name {
            const char* code;
            Key key;
        };
        static constexpr Name names[] = {
            {"KeyA", Key::A},           {"KeyD", Key::D},     {"Space", Key::Space},
            {"Escape", Key::Escape},    {"KeyP", Key::P},     {"ArrowLeft", Key::Left},
            {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down},
            {"Enter", Key::Enter},      {"F1", Key::F1},
        };
        for (const Name& n : names)
            if (std::strcmp(code, n.code) == 0) return n.key;
        return Key::Count;
    }
    static EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto& w = *static_cast<Window*>(user);
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        if (w.onText && down) {
            if (std::strcmp(e->key, "Backspace") == 0)
                w.onText("\b");
            else if (std::strcmp(e->key, "Enter") == 0)
                w.onText("\n");
            else if (std::strlen(e->key) == 1 && !e->ctrlKey && !e->metaKey)
                w.onText(e->key);
        }
        const Key k = KeyOf(e->code);
        if (k == Key::Count) return EM_FALSE;  // the browser keeps its own keys
        const auto i = static_cast<std::size_t>(k);
        if (down && !e->repeat && !w.m_input.keysHeld[i]) w.m_input.keysPressed.push_back(k);
        w.m_input.keysHeld[i] = down;
        return EM_TRUE;
    }
    static void Left(Window& w) {
        w.m_input.playerLeft = true;
        w.m_input.pointerHeld = false;  // a finger on the screen when the page went away is gone
        w.m_touchFinger = -1;
        w.m_wasAway = true;
    }
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        if (e->hidden) Left(*static_cast<Window*>(user));
        return EM_FALSE;
    }
    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* user) {
        Left(*static_cast<Window*>(user));
        return EM_FALSE;
    }
    // Handled (true), so the browser prevents the default and gives the context back later.
    static EM_BOOL ContextLost(int, const void*, void* user) {
        auto& w = *static_cast<Window*>(user);
        w.m_contextLost = true;
        Left(w);
        return EM_TRUE;
    }
    static EM_BOOL ContextRestored(int, const void*, void* user) {
        auto& w = *static_cast<Window*>(user);
        w.m_contextLost = false;
        w.m_contextRestored = true;
        w.m_wasAway = true;
        return EM_TRUE;
    }
};

Window::~Window() {
    Close();
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    m_options = options;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;              // the renderer resolves its own samples
    attrs.preserveDrawingBuffer = EM_FALSE;  // a copy a frame on phones; captures read the page
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) {
        error = "this browser has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(ctx);
    m_gl = reinterpret_cast<void*>(static_cast<intptr_t>(ctx));
    // A phone or tablet: a coarse pointer and no fine one (a laptop with a touch screen keeps its keys).
    m_input.keyboard = !EM_ASM_INT({
        return matchMedia('(pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches ? 1 : 0;
    });
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, WebEvents::Touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, WebEvents::Touch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, WebEvents::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, WebEvents::Mouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, WebEvents::Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, WebEvents::KeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, WebEvents::KeyEvent);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, WebEvents::Visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, WebEvents::Blur);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, WebEvents::ContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, WebEvents::ContextRestored);
    m_close = false;
    m_open = true;
    return true;
}

void Window::Close() {
    if (!m_open) return;
    // Listeners go first, since they point to this window. The call removes all the program's
    // HTML5 listeners, including those registered elsewhere.
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(
        static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(m_gl)));
    m_gl = nullptr;
    m_open = false;
}

Vector2 Window::drawableSize() const {
    if (!m_open) return {0, 0};
    int w = 0, h = 0;
    // This is the canvas's own pixel buffer; windowSize gives its size in the page layout.
    // ToPixels needs both for its scale.
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 Window::windowSize() const {
    if (!m_open) return {0, 0};
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::Swap() {}  // the browser shows the frame when the frame callback returns

void Window::PumpEvents() {
    m_pumped = true;
}  // events arrive through the callbacks

// clang-format off
EM_JS(void, rb_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

void Window::Rumble(float strength, float seconds) {
    // The vibration call takes no strength, so any positive value gives the same buzz. Zero or
    // less leaves a running one alone.
    if (strength <= 0) return;
    rb_vibrate(static_cast<int>(std::max(0.0f, seconds) * 1000.0f));
}

void Window::StopRumble() {
    // A duration of zero cancels a vibration in progress.
    rb_vibrate(0);
}

}  // namespace rb
