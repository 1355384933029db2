/*
 * Builds the output side of a world from a set of options, and maps component names to their C++
 * members for the content registries. InstallPresentation first settles the render backend, the
 * one stage that can end it early, then hands the backends to systems that the world owns, and
 * last ties the window's text and input to them. The Presentation it returns holds plain pointers
 * to those systems and the window, so it owns none of them. RegisterPresentationTypes needs no
 * world and shares no state with the install.
 */
#include "engine/install/Presentation.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/audio/WebAudioBackend.h"
#else
#include "engine/audio/SdlAudioBackend.h"
#endif
#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshStretch.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rotator.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace rb {

// Authored fields kept private behind a clamping or dirtying setter.
struct ImageFields {
    // The private member can be named here only because Image grants this struct access;
    // RegisterPresentationTypes then passes the finished pointer without needing access of its
    // own.
    static constexpr auto fillAmount = &Image::m_fillAmount;
};
struct TextFields {
    static constexpr auto text = &Text::m_text;
};
struct InputFieldFields {
    static constexpr auto text = &InputField::m_text;
};

// Both early returns come before the world is first touched, so a failed install leaves it as it
// was, with p.error filled and p.ok still false.
Presentation InstallPresentation(World& world, const PresentationOptions& o) {
    Presentation p;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderBackend> backend;
    // Headless wins over the other choices: with it set, offscreen, vsync and samples are not
    // looked at and p.samples stays 0.
    if (o.headless) {
        backend = std::make_unique<NullRenderBackend>(
            Vector2{static_cast<float>(o.width), static_cast<float>(o.height)}, o.recordHeadlessDraws);
    } else {
        // Offscreen rendering comes this way too: GlRenderBackend is built on a Window in either
        // mode, and wo.offscreen tells Open which kind is wanted.
        window = std::make_unique<Window>();
        WindowOptions wo;
        wo.title = o.title;
        wo.width = o.width;
        wo.height = o.height;
        wo.offscreen = o.offscreen;
        wo.vsync = o.vsync;
        if (!window->Open(wo, p.error)) return p;
        auto gl = std::make_unique<GlRenderBackend>(*window, o.samples);
        // On failure gl is destroyed before window, being declared later in an inner scope, so the
        // backend goes before the window it was built on.
        if (!gl->Init(p.error)) return p;
        // Read back from the backend, not copied from o.samples, so it reports what was obtained.
        // It has to precede the move below, which leaves gl null.
        p.samples = gl->samples();
        backend = std::move(gl);
    }
    // The size comes from the backend instead of the options, so input works in the size that is
    // drawn to. It must be asked before backend is moved into the Renderer.
    world.input().SetScreenSize(backend->viewportSize());

    // Taken before window is moved into the Renderer, which leaves the local null. From then on
    // win is the way to reach the window, and it is null in a headless run.
    Window* win = window.get();
    p.camera = world.AddSystem(std::make_unique<CameraSystem>());
    p.ui = world.AddSystem(std::make_unique<UiSystem>());
    // The Renderer takes over both the backend and the window, so they live on after this function
    // returns. Camera and interface are added ahead of it, and so come earlier when the frame
    // walks the systems.
    p.renderer = world.AddSystem(std::make_unique<Renderer>(std::move(backend), std::move(window)));
    p.renderer->SetUi(p.ui);
    // Nothing reads the interface's meshes of a headless run that keeps no draws.
    if (o.headless && !o.recordHeadlessDraws) p.ui->SetBuildMeshes(false);

    // Stays null unless a device opens; the fallback further down relies on that.
    std::unique_ptr<AudioBackend> audio;
    // An offscreen run opens no device even with audio left at its default: headless false,
    // offscreen true and audio true still make this condition false.
    if (!o.headless && o.audio && !o.offscreen) {
#ifdef __EMSCRIPTEN__
        auto device = std::make_unique<WebAudioBackend>();
#else
        auto device = std::make_unique<SdlAudioBackend>();
#endif
        std::string error;
        // A device that fails to open does not fail the install: it is destroyed at the end of
        // this block, the reason is logged, and p.error stays empty.
        if (device->Open(error))
            audio = std::move(device);
        else
            world.Log(error + "; the game plays silent");
    }
    // One fallback covers headless, offscreen, audio switched off and a failed device, so
    // AudioSystem is handed a backend in every case.
    if (!audio) audio = std::make_unique<NullAudioBackend>();
    p.audio = world.AddSystem(std::make_unique<AudioSystem>(world, std::move(audio)));
    p.haptics = world.AddSystem(std::make_unique<Haptics>(world, win));
    p.analytics = world.AddSystem(std::make_unique<Analytics>(world, o.dataDir));

    if (win) {
        UiSystem* ui = p.ui;
        // Captures a copy of the interface pointer. Capturing p by reference would dangle, since p
        // is a local that is gone once the function returns while the window keeps the callback.
        win->onText = [ui](std::string_view typed) { ui->SubmitText(typed); };
        // An input script or the autoplay player, set before, keeps driving the game.
        if (!win->offscreen() && !world.input().source())
            world.input().SetSource(std::make_unique<WindowInput>(*win));
    }
    p.window = win;
    // Set last, so when a caller sees ok true the system pointers are all filled in; window can
    // still be null.
    p.ok = true;
    return p;
}

// The strings are the names content uses, so changing one breaks content written with the old
// name, while renaming a C++ member only needs its pointer changed here. Field exposes a value,
// Operation a method.
void RegisterPresentationTypes(Registries& r) {
    // Must be a reference: a plain auto would register everything into a copy that is dropped at
    // the end.
    auto& c = r.components;
    c.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("lit", &MeshRenderer::lit);
    c.Register<MeshStretch>("MeshStretch").Field("amount", &MeshStretch::amount);
    c.Register<ParticleSystem>("ParticleSystem")
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("materialColor", &ParticleSystem::materialColor)
        .Field("trailColor", &ParticleSystem::trailColor)
        .Field("trails", &ParticleSystem::trails)
        .Field("trailLength", &ParticleSystem::trailLength)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
    c.Register<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("width", &TrailRenderer::width)
        .Field("color", &TrailRenderer::color)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Operation("Clear", &TrailRenderer::Clear)
        .Operation("SetEmitting", &TrailRenderer::SetEmitting);
    c.Register<Rotator>("Rotator").Field("degreesPerSecond", &Rotator::degreesPerSecond);
    c.Register<WorldText>("WorldText")
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("size", &WorldText::size)
        .Field("outlineColor", &WorldText::outlineColor);
    c.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient);
    c.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("fog", &Camera::fog)
        .Field("fogColor", &Camera::fogColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
    c.Register<VirtualCamera>("VirtualCamera")
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("damping", &VirtualCamera::damping)
        .Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Operation("AddShake", &VirtualCamera::AddShake);
    c.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("expand", &Canvas::expand)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    c.Register<RectLayout>("RectLayout")
        .Field("anchorMin", &RectLayout::anchorMin)
        .Field("anchorMax", &RectLayout::anchorMax)
        .Field("pivot", &RectLayout::pivot)
        .Field("sizeDelta", &RectLayout::sizeDelta)
        .Field("anchoredPosition", &RectLayout::anchoredPosition);
    // Both values can be reached two ways: as fields for what is authored, and through setter
    // operations for changes made by a call.
    c.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Operation("SetAlpha", &CanvasGroup::SetAlpha)
        .Operation("SetInteractable", &CanvasGroup::SetInteractable);
    // fillAmount goes through ImageFields because the member is private, while the other fields
    // are named directly; changes by call use SetFillAmount.
    c.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", ImageFields::fillAmount)
        .Field("fillFromEnd", &Image::fillFromEnd)
        .Field("shape", &Image::shape)
        .Operation("SetFillAmount", &Image::SetFillAmount);
    c.Register<Text>("Text")
        .Field("text", TextFields::text)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing)
        .Operation("SetText", &Text::SetText);
    c.Register<InputField>("InputField")
        .Field("text", InputFieldFields::text)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Operation("ActivateInputField", &InputField::ActivateInputField)
        .Operation("DeactivateInputField", &InputField::DeactivateInputField);
    c.Register<Button>("Button")
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("pressedScale", &Button::pressedScale)
        .Field("clickSound", &Button::clickSound)
        .Operation("Click", &Button::Click);
}

}  // namespace rb
