// The demo scene (floor, primitives, particles, a trail, a floating text, a gradient banner and
// title, a button, a filled bar) rendered with OpenGL, offscreen and in a window under a virtual
// display, with a few pixels read back: the clear colour, a primitive's colour and the banner's
// gradient ends. Without GL (or a display, for the windowed case) the tests skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/install/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UiEffectTypes.h"

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(rb::Color32 got, Rgb want, int tolerance) {
    const int dr = std::abs(got.r - want.r), dg = std::abs(got.g - want.g), db = std::abs(got.b - want.b);
    if (dr <= tolerance && dg <= tolerance && db <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ") is not within "
           << tolerance << " of (" << want.r << ", " << want.g << ", " << want.b << ")";
}

std::string OutputDir() {
    const char* dir = std::getenv("REBOUND_SCREENSHOT_DIR");
    // One folder a user: another user's files there could not be overwritten.
    std::string out =
        dir && *dir
            ? dir
            : (std::filesystem::temp_directory_path() / ("rebound-screenshots-" + std::to_string(::getuid())))
                  .string();
    std::filesystem::create_directories(out);
    return out;
}

class DemoScene {
  public:
    explicit DemoScene(bool offscreen) : loader(std::string(REBOUND_SOURCE_DIR) + "/content", registries) {
        rb::RegisterPresentationTypes(registries);
        game::RegisterUiEffectTypes(registries);
        rb::PresentationOptions options;
        options.headless = false;
        options.offscreen = offscreen;
        options.audio = false;
        options.vsync = false;
        presentation = rb::InstallPresentation(world, options);
        if (!presentation.ok) return;
        rb::StagedObjects staged;
        rb::ContentError error;
        loaded = loader.StageSceneFile("scenes/demo.json", staged, error);
        loadError = error.Format();
        if (loaded) world.Adopt(std::move(staged));
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0 / 60.0);
    }

    rb::Registries registries;
    rb::World world;
    rb::ContentLoader loader;
    rb::Presentation presentation;
    bool loaded = false;
    std::string loadError;
};

void CheckDemoPixels(DemoScene& demo, const std::string& file) {
    demo.Run(1.0);
    rb::PixelImage image;
    std::string error;
    ASSERT_TRUE(demo.presentation.renderer->backend().ReadPixels(image, error)) << error;
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    ASSERT_TRUE(rb::WritePng(image, OutputDir() + "/" + file, error)) << error;

    // The sky above the banner is the camera's clear colour (#9ed8fb).
    EXPECT_TRUE(Near(image.At(270, 945), {0x9e, 0xd8, 0xfb}, 2));
    // The banner's gradient runs from #3a6bff at its left end to #ff4fa3 at its right (angle 90).
    EXPECT_TRUE(Near(image.At(1, 905), {0x3a, 0x6b, 0xff}, 6));
    EXPECT_TRUE(Near(image.At(538, 905), {0xff, 0x4f, 0xa3}, 6));
    // The ball, an orange sphere, where the camera sees its centre: lit, so orange in hue.
    rb::Camera* cam = rb::Camera::main(demo.world);
    ASSERT_NE(cam, nullptr);
    const rb::Vector3 ball = cam->WorldToScreenPoint(demo.world.Find("Ball")->transform().position());
    const rb::Color32 px = image.At(static_cast<int>(ball.x), static_cast<int>(ball.y));
    EXPECT_GT(px.r, 200) << "ball pixel " << int(px.r) << "," << int(px.g) << "," << int(px.b);
    EXPECT_GT(px.r - px.b, 120);
    EXPECT_GT(px.g, px.b);
}

TEST(DemoSceneTest, RendersOffscreen) {
    DemoScene demo(true);
    if (!demo.presentation.ok) GTEST_SKIP() << "no offscreen GL here: " << demo.presentation.error;
    ASSERT_TRUE(demo.loaded) << demo.loadError;
    CheckDemoPixels(demo, "demo_offscreen.png");
}

TEST(DemoSceneTest, RendersInAWindowUnderADisplay) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run for this check)";
    DemoScene demo(false);
    if (!demo.presentation.ok) GTEST_SKIP() << "no window here: " << demo.presentation.error;
    ASSERT_TRUE(demo.loaded) << demo.loadError;
    CheckDemoPixels(demo, "demo_window.png");
}

}  // namespace
