// The SDL library, opened the first time a window, an audio device or a gamepad needs it. A
// headless run never maps it (nor the display, sound and system libraries it brings), which was a
// large part of the start of every run. The SDL functions the engine calls are defined here and
// forward to the library; without it they fail the way SDL itself does, and SDL_GetError says why.
#pragma once

namespace rb {

class SdlLibrary {
  public:
    // The opened library, or nullptr (LoadError says why).
    static void* Handle();
    static const char* LoadError();
};

}  // namespace rb
