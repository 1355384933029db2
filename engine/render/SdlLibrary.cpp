/*
 * Opens SDL2 with dlopen on first use and defines C functions under SDL's own names that pass
 * their calls on to it. Handle opens the library once and keeps the result, Symbol looks a name up
 * in it, and RB_SDL_FORWARD builds a forwarder around the pointer found. With no pointer a
 * forwarder returns the macro's last argument, so callers take their usual SDL failure path.
 * SDL_GetError falls back on the recorded load error instead.
 */
#include "engine/render/SdlLibrary.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace rb {

namespace {
// Written at most once, while Handle opens the library; it stays empty when that succeeds.
std::string g_loadError;
}  // namespace

void* SdlLibrary::Handle() {
    // A static local runs its initialiser once, even with several threads calling. A failed open
    // is kept as well: later calls return nullptr without another try.
    static void* const handle = [] {
        void* h = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            // dlerror clears its message when read, so it is called once and the result kept; it
            // may be null.
            const char* why = dlerror();
            g_loadError = std::string("the SDL2 library cannot be loaded: ") + (why ? why : "unknown reason");
        }
        return h;
    }();
    return handle;
}

const char* SdlLibrary::LoadError() {
    // Makes sure the open was tried, so the message is filled in even if this is the first call.
    Handle();
    return g_loadError.c_str();
}

namespace {
template <class F>
F* Symbol(const char* name) {
    // The lookup goes through the library's handle, so it finds SDL's function and not the
    // forwarder of the same name in this program, which would call itself.
    void* h = SdlLibrary::Handle();
    return h ? reinterpret_cast<F*>(dlsym(h, name)) : nullptr;
}
}  // namespace

}  // namespace rb

// Each forwarder takes the function's own declaration from the SDL headers, so a signature that
// does not match is a compile error.
#define RB_SDL_FORWARD(ret, name, params, args, failed)            \
    extern "C" ret SDLCALL name params {                           \
        static auto* const fn = rb::Symbol<decltype(name)>(#name); \
        if (!fn) return failed;                                    \
        return fn args;                                            \
    }

// The last argument is what a caller sees without the library: -1 where SDL returns 0 for success,
// 0 from SDL_PollEvent so that an event loop ends at once, and void() where there is nothing to
// return.
RB_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
RB_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
RB_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
RB_SDL_FORWARD(void, SDL_Quit, (void), (), void())
RB_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
RB_SDL_FORWARD(SDL_bool, SDL_ResetHint, (const char* name), (name), SDL_FALSE)
RB_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
RB_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
               (title, x, y, w, h, flags), nullptr)
RB_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
RB_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
RB_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
RB_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
RB_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), void())
RB_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
RB_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
RB_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), void())
RB_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
RB_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
RB_SDL_FORWARD(void, SDL_StartTextInput, (void), (), void())
RB_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
               (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowed_changes),
               (device, iscapture, desired, obtained, allowed_changes), 0)
RB_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), void())
RB_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), void())
RB_SDL_FORWARD(void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev), void())
RB_SDL_FORWARD(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev), void())
RB_SDL_FORWARD(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index), nullptr)
RB_SDL_FORWARD(void, SDL_GameControllerClose, (SDL_GameController * controller), (controller), void())
RB_SDL_FORWARD(int, SDL_GameControllerEventState, (int state), (state), 0)
RB_SDL_FORWARD(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * controller), (controller),
               nullptr)
RB_SDL_FORWARD(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)
RB_SDL_FORWARD(int, SDL_GameControllerRumble,
               (SDL_GameController * controller, Uint16 low, Uint16 high, Uint32 duration_ms),
               (controller, low, high, duration_ms), -1)

// Without the library the error is why it could not be opened.
extern "C" const char* SDLCALL SDL_GetError(void) {
    static auto* const fn = rb::Symbol<decltype(SDL_GetError)>("SDL_GetError");
    return fn ? fn() : rb::SdlLibrary::LoadError();
}
