// The renderer and its backends: headless runs open nothing, the null backend sees what would be
// drawn (meshes with their stretch, particles, trails), the window turns events into one pointer,
// and the GL backend, offscreen, draws exact colours that a screenshot keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshStretch.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScaler.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr Uint32 kDevices = SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;

float Det3(const rb::Matrix4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

TEST(RenderHeadlessTest, OpensNoWindowAndNoAudioDevice) {
    const Uint32 before = SDL_WasInit(kDevices);
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, {.headless = true});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.window, nullptr);
    EXPECT_STREQ(p.renderer->backend().name(), "null");
    EXPECT_STREQ(p.audio->backend().name(), "null");
    rb::GameObject* o = world.CreateObject("Box");
    o->AddComponent<rb::MeshRenderer>();
    o->AddComponent<rb::Camera>();
    p.audio->PlaySound("bounce");
    p.haptics->Play("HeavyImpact");
    for (int i = 0; i < 5; ++i) world.Frame(kFrame);
    EXPECT_EQ(SDL_WasInit(kDevices), before);
    EXPECT_EQ(before, 0u) << "another test left SDL open";
    std::string error;
    EXPECT_FALSE(rb::SaveScreenshot(p.renderer->backend(), "/tmp/never.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos);
}

struct NullScene {
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, Recording());
    static rb::PresentationOptions Recording() {
        rb::PresentationOptions o;
        o.recordHeadlessDraws = true;
        return o;
    }
    rb::NullRenderBackend& backend() { return static_cast<rb::NullRenderBackend&>(p.renderer->backend()); }
};

TEST(RenderContentTest, BadPresentationFieldsNameFilePathAndReason) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("rebound_render_content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    struct Case {
        const char* component;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Cube"})", "/objects/0/components/0/mesh", "\"Torus\""},
        {R"({"type": "ParticleSystem", "startSpeed": "fast"})", "/objects/0/components/0/startSpeed",
         "a number"},
        {R"({"type": "Image", "fillMethod": "Radial"})", "/objects/0/components/0/fillMethod",
         "\"Horizontal\""},
        {R"({"type": "Text", "alignment": 3.5})", "/objects/0/components/0/alignment", "MiddleCenter"},
        {R"({"type": "VirtualCamera", "follow": "Nobody"})", "/objects/0/components/0/follow", "Nobody"},
        {R"({"type": "Button", "onClick": {"target": "Box", "component": "Button", "operation": "Explode"}})",
         "/objects/0/components/0/onClick", "Click"},
    };
    rb::Registries registries;
    rb::RegisterPresentationTypes(registries);
    rb::ContentLoader loader(dir.string(), registries);
    for (const Case& c : cases) {
        std::ofstream(dir / "scenes" / "bad.json")
            << R"({"objects": [{"name": "Box", "components": [)" << c.component << "]}]}";
        rb::StagedObjects staged;
        rb::ContentError error;
        EXPECT_FALSE(loader.StageSceneFile("scenes/bad.json", staged, error)) << c.component;
        EXPECT_EQ(error.file, "scenes/bad.json");
        EXPECT_EQ(error.jsonPath, c.path) << error.Format();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.Format();
        EXPECT_TRUE(staged.empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(RendererTest, DrawsLiveMeshRenderersOnly) {
    NullScene s;
    rb::GameObject* a = s.world.CreateObject("A");
    a->AddComponent<rb::MeshRenderer>()->SetColor({1, 0, 0, 1});
    rb::GameObject* b = s.world.CreateObject("B");
    b->AddComponent<rb::MeshRenderer>()->SetEnabled(false);
    rb::GameObject* c = s.world.CreateObject("C");
    c->AddComponent<rb::MeshRenderer>();
    c->SetActive(false);
    s.world.Frame(kFrame);
    ASSERT_EQ(s.backend().lastMeshes().size(), 1u);
    EXPECT_EQ(s.backend().lastMeshes()[0].color, (rb::Color{1, 0, 0, 1}));
    EXPECT_EQ(s.backend().stats().frames, 1);
}

// What cannot show is not handed to the backend: a mesh wholly outside the view, or wholly past
// the fog's end when the fog fades into the clear colour. A mesh that reaches into the view or
// nearer than the fog's end is drawn, wherever its centre is.
TEST(RendererTest, MeshesOutOfViewOrLostInTheFogAreNotDrawn) {
    NullScene s;
    rb::GameObject* eye = s.world.CreateObject("Eye");
    auto* cam = eye->AddComponent<rb::Camera>();
    cam->fogStart = 10;
    cam->fogEnd = 50;
    cam->fogColor = cam->backgroundColor;
    struct Case {
        const char* name;
        rb::Vector3 position;
        float scale;
        bool drawnInSkyFog, drawnInOtherFog;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true, true},
        {"behind", {0, 0, -10}, 1, false, false},
        {"far left of the view", {40, 0, 10}, 1, false, false},
        {"centre behind, reaching into view", {0, 0, -5}, 40, true, true},
        {"centre left of the view, an edge inside", {-4, 0, 10}, 2, true, true},
        {"past the fog's end", {0, 0, 80}, 1, false, true},
        {"centre past the fog, reaching nearer", {0, 0, 60}, 30, true, true},
        {"past the far plane", {0, 0, 400}, 1, false, false},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        rb::GameObject* o = s.world.CreateObject(cases[i].name);
        o->transform().SetPosition(cases[i].position);
        o->transform().SetLocalScale({cases[i].scale, cases[i].scale, cases[i].scale});
        o->AddComponent<rb::MeshRenderer>()->SetColor({static_cast<float>(i) / 16.0f, 0, 0, 1});
    }
    const auto drawn = [&](int i) {
        for (const rb::MeshDraw& d : s.backend().lastMeshes())
            if (d.color.r == static_cast<float>(i) / 16.0f) return true;
        return false;
    };
    s.world.Frame(kFrame);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(drawn(i), cases[i].drawnInSkyFog) << cases[i].name << ", fog into the clear colour";
    cam->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    s.world.Frame(kFrame);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(drawn(i), cases[i].drawnInOtherFog) << cases[i].name << ", a clear colour of its own";
}

TEST(RendererTest, MeshStretchScalesAlongUpAndKeepsTheVolume) {
    struct Case {
        float amount, axial;
    };
    for (const Case c : {Case{0.5f, 1.5f}, Case{-0.5f, 0.5f}, Case{-3.0f, 0.05f}}) {
        NullScene s;
        rb::GameObject* ball = s.world.CreateObject("Ball");
        ball->transform().SetPosition({1, 2, 3});
        ball->transform().SetRotation(rb::Quaternion::Euler(0, 0, 90));  // its up is world -x
        ball->AddComponent<rb::MeshStretch>()->amount = c.amount;
        rb::GameObject* mesh = s.world.CreateObject("Mesh", &ball->transform());
        mesh->transform().SetLocalScale({2, 2, 2});
        mesh->AddComponent<rb::MeshRenderer>()->mesh = rb::MeshPrimitive::Sphere;
        s.world.Frame(kFrame);
        ASSERT_EQ(s.backend().lastMeshes().size(), 1u);
        const rb::Matrix4& m = s.backend().lastMeshes()[0].model;
        SCOPED_TRACE(c.amount);
        EXPECT_NEAR(Det3(m), 8.0f, 1e-3f);  // the volume of a 2x scale, whatever the stretch
        // The mesh's own up (local y) now lies along world -x, stretched by the axial factor.
        EXPECT_NEAR(m.MultiplyVector({0, 1, 0}).Magnitude(), 2 * c.axial, 1e-3f);
        EXPECT_NEAR(m.MultiplyVector({1, 0, 0}).Magnitude(), 2 / std::sqrt(c.axial), 1e-3f);
        const rb::Vector3 centre = m.MultiplyPoint3x4({0, 0, 0});
        EXPECT_NEAR((centre - rb::Vector3{1, 2, 3}).Magnitude(), 0, 1e-4f);  // about the object's position
    }
}

TEST(ParticleSystemTest, BurstsEmissionLifetimeAndStop) {
    NullScene s;
    rb::GameObject* o = s.world.CreateObject("Sparks");
    auto* ps = o->AddComponent<rb::ParticleSystem>();  // plays on awake: a burst of 0 by default
    ps->Stop();
    ps->burstCount = 10;
    ps->emissionRate = 0;
    ps->startLifetime = 0.5f;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 10);
    s.world.Frame(kFrame);
    EXPECT_EQ(s.backend().stats().worldTriangles, 20);   // two a particle
    for (int i = 0; i < 60; ++i) s.world.Frame(kFrame);  // past every lifetime (at most 0.6 s)
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());  // not looping: one cycle of `duration`

    // Continuous emission at 60 a second, capped by maxParticles.
    ps->burstCount = 0;
    ps->emissionRate = 60;
    ps->loop = true;
    ps->maxParticles = 20;
    ps->startLifetime = 5;
    ps->Play();
    for (int i = 0; i < 30; ++i) s.world.Frame(kFrame);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop();
    EXPECT_EQ(ps->particleCount(), 20);  // stopping keeps the living ones
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST(ParticleSystemTest, GravityPullsAndColoursComeFromTheSettings) {
    rb::World world;
    rb::GameObject* o = world.CreateObject("Fountain");
    auto* ps = o->AddComponent<rb::ParticleSystem>();
    ps->Stop();
    ps->coneAngle = 0;  // straight up
    ps->startSpeed = 10;
    ps->gravity = 1;
    ps->SetStartColor({0, 1, 0, 1});
    ps->Emit(1);
    const float v0 = ps->particles()[0].velocity.y;
    ps->Simulate(0.1f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, v0 - 0.981f, 1e-4f);
    EXPECT_NEAR(ps->particles()[0].velocity.x, 0, 1e-4f);
    EXPECT_EQ(ps->particles()[0].color, (rb::Color{0, 1, 0, 1}));
}

TEST(TrailRendererTest, LaysPointsAsItMovesAndDropsOldOnes) {
    NullScene s;
    rb::GameObject* o = s.world.CreateObject("Comet");
    auto* trail = o->AddComponent<rb::TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        o->transform().SetPosition({static_cast<float>(i), 0, 0});
        s.world.Frame(kFrame);
    }
    EXPECT_EQ(trail->pointCount(), 10);
    EXPECT_EQ(trail->point(0).position, (rb::Vector3{9, 0, 0}));  // newest first
    EXPECT_GT(s.backend().stats().worldTriangles, 0);
    // Standing still lays no new points; after `time` the ribbon is gone.
    for (int i = 0; i < 40; ++i) s.world.Frame(kFrame);
    EXPECT_LE(trail->pointCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->pointCount(), 0);
}

TEST(Matrix4Test, PerspectiveMapsTheClipPlanesAndViewInvertsThePose) {
    const rb::Matrix4 p = rb::Matrix4::Perspective(60, 0.5625f, 0.5f, 100);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.5f}).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1, 1e-4f);
    EXPECT_GT(p.MultiplyPoint({1, 0, 5}).x, 0);  // right stays right: no mirror
    const rb::Quaternion q = rb::Quaternion::Euler(10, 40, 5);
    const rb::Matrix4 pose = rb::Matrix4::TRS({1, 2, 3}, q, {1, 1, 1});
    const rb::Matrix4 id = rb::Matrix4::View({1, 2, 3}, q) * pose;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1 : 0, 1e-5f) << i;
}

// Window events need an SDL video driver; the offscreen one needs no display.
class WindowInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!window.Open({.offscreen = true}, error)) GTEST_SKIP() << error;
    }
    rb::InputFrame Poll() {
        rb::InputFrame f;
        input.Poll(f, 0);
        return f;
    }
    rb::Window window;
    rb::WindowInput input{window};
};

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(WindowInputTest, AQuickTapInsideOneFrameStillReadsAsAPress) {
    window.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    window.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 100, 60));
    rb::InputFrame f = Poll();
    EXPECT_TRUE(f.pointerHeld);
    EXPECT_EQ(f.pointerPosition, (rb::Vector2{100, 900}));  // bottom-left origin, in pixels
    f = Poll();
    EXPECT_FALSE(f.pointerHeld);
    // Keys: a press and release inside one frame is still pressed in that frame.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_a;
    window.HandleEvent(k);
    k.type = SDL_KEYUP;
    window.HandleEvent(k);
    f = Poll();
    ASSERT_EQ(f.keysPressed.size(), 1u);
    EXPECT_EQ(f.keysPressed[0], rb::Key::A);
    EXPECT_FALSE(f.keysHeld[static_cast<std::size_t>(rb::Key::A)]);
    EXPECT_TRUE(Poll().keysPressed.empty());
}

TEST_F(WindowInputTest, TouchIsTheSamePointerAndOnlyTheFirstFingerCounts) {
    window.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // The same touch echoed as a mouse press must not count again.
    SDL_Event echo = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    echo.button.which = SDL_TOUCH_MOUSEID;
    window.HandleEvent(echo);
    window.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    rb::InputFrame f = Poll();
    EXPECT_TRUE(f.pointerHeld);
    EXPECT_EQ(f.pointerPosition, (rb::Vector2{270, 720}));
    window.HandleEvent(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_TRUE(Poll().pointerHeld);  // the second finger leaving changes nothing
    window.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    window.HandleEvent(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    f = Poll();
    EXPECT_EQ(f.pointerPosition, (rb::Vector2{135, 480}));
    EXPECT_FALSE(Poll().pointerHeld);
}

TEST_F(WindowInputTest, LosingFocusOrBeingMinimisedOrHiddenSaysThePlayerLeftOnce) {
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        window.HandleEvent(e);
        EXPECT_TRUE(Poll().playerLeft) << int(event);
        EXPECT_FALSE(Poll().playerLeft) << int(event) << ": once";
    }
    SDL_Event back{};
    back.type = SDL_WINDOWEVENT;
    back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    window.HandleEvent(back);
    EXPECT_FALSE(Poll().playerLeft);
}

TEST(WindowTest, AVisibleWindowWithoutADisplayIsRefusedWithAReason) {
    // SDL would quietly fall back to its offscreen driver: a window nobody could see.
    std::string saved[2];
    const char* vars[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 2; ++i)
        if (const char* v = std::getenv(vars[i])) saved[i] = v;
    for (const char* v : vars) unsetenv(v);
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, {.headless = false});
    for (int i = 0; i < 2; ++i)
        if (!saved[i].empty()) setenv(vars[i], saved[i].c_str(), 1);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("no display"), std::string::npos) << p.error;
    EXPECT_NE(p.error.find("--headless"), std::string::npos) << p.error;
    EXPECT_EQ(world.GetSystem<rb::Renderer>(), nullptr);  // nothing half-installed
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

struct ScriptedInput final : rb::InputSource {
    int polls = 0;
    void Poll(rb::InputFrame& frame, double) override {
        ++polls;
        frame.pointerHeld = true;
    }
};

TEST(WindowTest, AnInputSourceSetBeforeKeepsDrivingAWindowedRun) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run for this check)";
    rb::World world;
    auto script = std::make_unique<ScriptedInput>();
    ScriptedInput* raw = script.get();
    world.input().SetSource(std::move(script));
    rb::Presentation p = rb::InstallPresentation(world, {.headless = false, .audio = false, .vsync = false});
    if (!p.ok) GTEST_SKIP() << p.error;
    EXPECT_EQ(world.input().source(), raw);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    EXPECT_EQ(raw->polls, 3);
    EXPECT_TRUE(world.input().GetPointerHeld());
    EXPECT_FALSE(p.window->closeRequested());
}

TEST(ScreenshotTest, WritesAPngTopRowFirst) {
    rb::PixelImage img;
    img.width = 2;
    img.height = 2;
    // Bottom row red, green; top row blue, white (rows bottom-up, as GL reads them).
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("rebound_screenshot_test-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::string error;
    ASSERT_TRUE(rb::WritePng(img, path, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(data[0], 0);  // the file's first pixel is the top-left: blue
    EXPECT_EQ(data[2], 255);
    EXPECT_EQ(data[8], 255);  // its third the bottom-left: red
    EXPECT_EQ(data[10], 0);
    stbi_image_free(data);
    std::filesystem::remove(path);
    EXPECT_FALSE(rb::WritePng(img, "/nonexistent-folder/x.png", error));
}

// A camera with a plain sky, an unlit box in the middle and a green square at the bottom-left
// corner of the interface, and the colours a frame of it must show.
void BuildFlatScene(rb::World& world) {
    rb::GameObject* cam = world.CreateObject("Camera");
    auto* c = cam->AddComponent<rb::Camera>();
    c->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    c->fog = false;
    rb::GameObject* box = world.CreateObject("Box");
    box->transform().SetPosition({0, 0, 5});
    auto* mr = box->AddComponent<rb::MeshRenderer>();
    mr->color = {1, 0.5f, 0, 1};
    mr->lit = false;
    rb::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rb::Canvas>()->referenceResolution = {200, 300};
    rb::GameObject* corner = world.CreateObject("Corner", &canvas->transform());
    auto* rl = corner->AddComponent<rb::RectLayout>();
    rl->anchorMin = rl->anchorMax = rl->pivot = {0, 0};
    rl->sizeDelta = {20, 20};
    corner->AddComponent<rb::Image>()->color = {0, 1, 0, 1};
}

void ExpectFlatScene(rb::RenderBackend& backend, const char* when) {
    rb::PixelImage img;
    std::string error;
    ASSERT_TRUE(backend.ReadPixels(img, error)) << when << ": " << error;
    ASSERT_EQ(img.width, 200) << when;
    ASSERT_EQ(img.height, 300) << when;
    EXPECT_EQ(img.At(190, 290), (rb::Color32{51, 102, 153, 255})) << when;  // the clear colour
    EXPECT_EQ(img.At(100, 150), (rb::Color32{255, 128, 0, 255})) << when;   // the unlit box
    EXPECT_EQ(img.At(5, 5), (rb::Color32{0, 255, 0, 255})) << when;         // the interface, bottom-left
}

TEST(GlRenderBackendTest, DrawsExactFlatColoursOffscreen) {
    rb::World world;
    rb::Presentation p =
        rb::InstallPresentation(world, {.headless = false, .offscreen = true, .width = 200, .height = 300});
    if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
    EXPECT_STREQ(p.renderer->backend().name(), "gl");
    BuildFlatScene(world);
    world.Frame(kFrame);
    ExpectFlatScene(p.renderer->backend(), "a first frame");
}

// At half scale the world is drawn into a quarter of the pixels and stretched onto the frame;
// the interface is drawn over it at full size, so its edges stay exact.
TEST(GlRenderBackendTest, AtHalfScaleTheWorldIsStretchedAndTheInterfaceStaysSharp) {
    rb::World world;
    rb::Presentation p =
        rb::InstallPresentation(world, {.headless = false, .offscreen = true, .width = 200, .height = 300});
    if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
    p.renderer->SetScaleMode(rb::Renderer::ScaleMode::Fixed, 50);
    BuildFlatScene(world);
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(p.renderer->backend().renderScale(), 0.5f);
    ExpectFlatScene(p.renderer->backend(), "at half scale");
    rb::PixelImage img;
    std::string error;
    ASSERT_TRUE(p.renderer->backend().ReadPixels(img, error)) << error;
    // The green square is 20 pixels of the full frame: its last column is green, the next is sky.
    EXPECT_EQ(img.At(19, 10), (rb::Color32{0, 255, 0, 255}));
    EXPECT_EQ(img.At(20, 10), (rb::Color32{51, 102, 153, 255}));
}

// A step of the render scale gives new storage to the world's targets only (the multisampled one
// and the small one), never to the full-size target, and asks the driver nothing that waits for
// its answer; each frame after a step is still the whole picture.
TEST(GlRenderBackendTest, AScaleStepRemakesOnlyTheWorldsTargetsAndWaitsOnNothing) {
    struct Step {
        float scale;
        int made;  // render buffers given storage: with one sample, and multisampled
        int madeMultisampled;
    };
    // Each world target is a colour and a depth buffer; at full scale the small one goes.
    const Step steps[] = {{1.0f, 0, 0}, {0.9f, 2, 4}, {0.5f, 2, 4}, {0.5f, 0, 0}, {1.0f, 0, 2}, {0.7f, 2, 4}};
    for (const int samples : {1, 4}) {
        rb::World world;
        rb::Presentation p = rb::InstallPresentation(
            world, {.headless = false, .offscreen = true, .width = 200, .height = 300, .samples = samples});
        if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
        if (samples > 1 && p.samples <= 1) continue;  // a driver without multisampling
        p.renderer->SetScaleMode(rb::Renderer::ScaleMode::Fixed, 100);
        BuildFlatScene(world);
        for (const Step& step : steps) {
            p.renderer->backend().SetRenderScale(step.scale);
            world.Frame(kFrame);
            const std::string when =
                std::to_string(p.samples) + " samples, at scale " + std::to_string(step.scale);
            const rb::RenderBackend::Stats& stats = p.renderer->backend().stats();
            EXPECT_EQ(stats.targetsMade, p.samples > 1 ? step.madeMultisampled : step.made) << when;
            EXPECT_EQ(stats.waitingQueries, 0) << when;
            ExpectFlatScene(p.renderer->backend(), when.c_str());
        }
    }
}

TEST(RenderScalerTest, DropsWhileFramesAreSlowAndRisesWhileTheyAreCheap) {
    struct Case {
        const char* what;
        float start;
        double frame;  // seconds, every frame
        int frames;
        float end;
    };
    const Case cases[] = {
        {"steady 60 frames a second at full scale", 1.0f, 1.0 / 60, 600, 1.0f},
        {"a 20-frame stutter from full scale: one step after settling", 1.0f, 1.0 / 20, 31, 0.9f},
        {"slow for long: down to half, no further", 1.0f, 1.0 / 15, 1000, 0.5f},
        {"cheap frames at half: back up to full", 0.5f, 1.0 / 60, 1000, 1.0f},
        {"between the bounds: it stays", 0.7f, 1.0 / 48, 1000, 0.7f},
        {"time away is not a slow frame", 1.0f, 5.0, 100, 1.0f},
    };
    for (const Case& c : cases) {
        rb::RenderScaler s(c.start);
        for (int i = 0; i < c.frames; ++i) s.Frame(c.frame);
        EXPECT_FLOAT_EQ(s.scale(), c.end) << c.what;
    }
    rb::RenderScaler one(1.0f);
    for (int i = 0; i < 200; ++i) one.Frame(1.0 / 60);
    one.Frame(0.5);  // one hitch
    for (int i = 0; i < 5; ++i) one.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(one.scale(), 1.0f) << "one slow frame changes nothing";
}

// A device reset (or a context the browser takes back and returns) leaves no GL object: the
// backend makes every one again and the next frame is the same picture.
TEST(GlRenderBackendTest, AResetContextIsMadeAgainAndDrawsTheSame) {
    rb::World world;
    rb::Presentation p =
        rb::InstallPresentation(world, {.headless = false, .offscreen = true, .width = 200, .height = 300});
    if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
    std::vector<std::string> logs;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e.value("event", "") == "log") logs.push_back(e.value("text", ""));
    });
    BuildFlatScene(world);
    world.Frame(kFrame);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    p.window->HandleEvent(reset);
    world.Frame(kFrame);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "the drawing context was lost and is restored");
    ExpectFlatScene(p.renderer->backend(), "after the reset");
    world.Frame(kFrame);
    EXPECT_EQ(logs.size(), 1u) << "made again once";
}

}  // namespace

// Meshes are drawn a shape at a time, several in one draw: each keeps its own colour and lit flag
// whatever it is grouped with, a closed shape shows the faces turned to the camera (mirrored by a
// negative scale too), so a small box inside it stays hidden, and a plane shows both its sides.
TEST(GlRenderBackendTest, EachMeshKeepsItsColourAndShowsTheSideFacingTheCamera) {
    rb::World world;
    rb::Presentation p =
        rb::InstallPresentation(world, {.headless = false, .offscreen = true, .width = 200, .height = 300});
    if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
    rb::GameObject* eye = world.CreateObject("Camera");
    auto* cam = eye->AddComponent<rb::Camera>();
    cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    cam->fog = false;
    struct Case {
        const char* name;
        rb::MeshPrimitive mesh;
        rb::Vector3 position, scale, euler;
        rb::Color32 color;
        bool lit;
    };
    using M = rb::MeshPrimitive;
    const Case cases[] = {
        {"box", M::Box, {-0.8f, 1.6f, 6}, {1, 1, 1}, {0, 30, 0}, {255, 0, 0, 255}, false},
        {"lit box among unlit ones",
         M::Box,
         {0.8f, 1.6f, 6},
         {1, 1, 1},
         {0, 0, 0},
         {255, 255, 255, 255},
         true},
        {"mirrored box", M::Box, {-0.8f, 0.4f, 6}, {-1, 1, 1}, {0, 30, 0}, {0, 0, 255, 255}, false},
        {"box mirrored twice", M::Box, {0.8f, 0.4f, 6}, {-1, -1, 1}, {0, 0, 0}, {0, 255, 0, 255}, false},
        {"sphere", M::Sphere, {-0.8f, -0.8f, 6}, {1, 1, 1}, {0, 0, 0}, {255, 255, 0, 255}, false},
        {"mirrored torus standing up",
         M::Torus,
         {0.8f, -0.8f, 6},
         {1, 1, -1},
         {90, 0, 0},
         {0, 255, 255, 255},
         false},
        {"plane facing the camera",
         M::Plane,
         {-0.8f, -2, 6},
         {1, 1, 1},
         {-90, 0, 0},
         {255, 0, 255, 255},
         false},
        {"plane facing away", M::Plane, {0.8f, -2, 6}, {1, 1, 1}, {90, 0, 0}, {128, 0, 255, 255}, false},
    };
    // A torus is hollow: look at its ring, a little off its centre.
    const auto lookAt = [](const Case& c) {
        return c.position + (c.mesh == M::Torus ? rb::Vector3{0.4f, 0, 0} : rb::Vector3{});
    };
    for (const Case& c : cases) {
        if (c.mesh != M::Plane) {
            rb::GameObject* inside = world.CreateObject("inside");
            inside->transform().SetPosition(lookAt(c));
            inside->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
            auto* mr = inside->AddComponent<rb::MeshRenderer>();
            mr->color = {0, 0, 0, 1};
            mr->lit = false;
        }
        rb::GameObject* o = world.CreateObject(c.name);
        o->transform().SetPosition(c.position);
        o->transform().SetLocalScale(c.scale);
        o->transform().SetRotation(rb::Quaternion::Euler(c.euler));
        auto* mr = o->AddComponent<rb::MeshRenderer>();
        mr->mesh = c.mesh;
        mr->color = rb::Color::FromColor32(c.color);
        mr->lit = c.lit;
    }
    world.Frame(kFrame);
    rb::PixelImage img;
    std::string error;
    ASSERT_TRUE(p.renderer->backend().ReadPixels(img, error)) << error;
    for (const Case& c : cases) {
        const rb::Vector3 px = cam->WorldToScreenPoint(lookAt(c));
        const rb::Color32 got = img.At(static_cast<int>(px.x), static_cast<int>(px.y));
        if (c.lit)
            EXPECT_NE(got, c.color) << c.name << ": shaded, not its flat colour";
        else
            EXPECT_EQ(got, c.color) << c.name;
        EXPECT_NE(got, (rb::Color32{51, 102, 153, 255})) << c.name << ": not the clear colour";
        EXPECT_NE(got, (rb::Color32{0, 0, 0, 255})) << c.name << ": the box inside shows through";
    }
}
