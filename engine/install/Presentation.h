// Everything the player sees, hears and feels, installed into a world in one call: the camera
// rig, the interface, the renderer (GL in a window or offscreen, or the null backend), sound,
// haptics and analytics. Headless installs open no window and no audio device.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"

namespace rb {

class AudioSystem;
class Analytics;
class CameraSystem;
class Haptics;
class Renderer;
class UiSystem;
class Window;

struct PresentationOptions {
    bool headless = true;    // null backends: no window, no audio device
    bool offscreen = false;  // with headless false: GL into a hidden window, no display needed
    std::string dataDir;     // analytics.jsonl goes here; empty writes no file
    int width = 540;         // window (or offscreen frame) size
    int height = 960;
    std::string title = "Rebound";
    bool audio = true;  // with headless false: open an audio device (a failure is logged)
    bool vsync = true;
    int samples = 4;                   // multisampling of the GL frame (1: none, cheaper in software GL)
    bool recordHeadlessDraws = false;  // headless: the null backend keeps each frame's draws (tests)
};

struct Presentation {
    bool ok = false;
    std::string error;         // when !ok: why the window or GL could not be had
    Window* window = nullptr;  // null when headless
    int samples = 0;           // multisampling the GL frame has (1: none); 0 without GL
    Renderer* renderer = nullptr;
    UiSystem* ui = nullptr;
    CameraSystem* camera = nullptr;
    AudioSystem* audio = nullptr;
    Haptics* haptics = nullptr;
    Analytics* analytics = nullptr;
};

// Adds the systems to the world (in the order camera, interface, renderer, audio, haptics,
// analytics). When the window cannot be opened nothing is added and `error` says why.
// Windowed, the window becomes the world's input source unless one is set already (an input
// script, the autoplay player); the renderer then still reads the window's events.
Presentation InstallPresentation(World& world, const PresentationOptions& options);

// Registers the presentation components: MeshRenderer, MeshStretch, ParticleSystem,
// TrailRenderer, Rotator, WorldText, DirectionalLight, Camera, VirtualCamera, Canvas, RectLayout, Image,
// Text, InputField, Button.
void RegisterPresentationTypes(Registries& registries);

}  // namespace rb
