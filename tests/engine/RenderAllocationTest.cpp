// Presentation's hot paths allocate nothing per frame once warmed up: a headless frame of a scene
// with meshes, a stretch, particles, a trail, a floating text and an interface, and (when GL can
// be had offscreen) the same frame drawn.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshStretch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rotator.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "tests/alloc/AllocationCounter.h"

// Every allocation of this test program is counted (tests/engine/AllocationCounter.cpp); the
// tests read the count around frames. Under AddressSanitizer the driver's own allocations make
// the count meaningless and these tests skip.
#if !defined(__SANITIZE_ADDRESS__)
#define REBOUND_COUNTS_ALLOCATIONS 1
#endif

namespace {

void BuildScene(rb::World& world) {
    rb::GameObject* cam = world.CreateObject("MainCamera");
    cam->tag = "MainCamera";
    cam->AddComponent<rb::Camera>();
    rb::GameObject* ball = world.CreateObject("Ball");
    ball->transform().SetPosition({0, 1, 5});
    ball->AddComponent<rb::MeshRenderer>()->mesh = rb::MeshPrimitive::Sphere;
    ball->AddComponent<rb::MeshStretch>()->amount = -0.2f;
    rb::GameObject* vcam = world.CreateObject("Follow");
    vcam->AddComponent<rb::VirtualCamera>()->follow = ball;
    vcam->GetComponent<rb::VirtualCamera>()->AddShake(0.2f, 100.0f);
    rb::GameObject* fountain = world.CreateObject("Fountain");
    auto* ps = fountain->AddComponent<rb::ParticleSystem>();
    ps->emissionRate = 120;
    ps->loop = true;
    ps->trails = true;
    ps->Play();
    rb::GameObject* orbit = world.CreateObject("Orbit");
    orbit->AddComponent<rb::Rotator>();
    rb::GameObject* comet = world.CreateObject("Comet", &orbit->transform());
    comet->transform().SetLocalPosition({2, 0, 0});
    comet->AddComponent<rb::TrailRenderer>();
    world.CreateObject("Score")->AddComponent<rb::WorldText>()->text = "+10";
    rb::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rb::Canvas>();
    rb::GameObject* button = world.CreateObject("Play", &canvas->transform());
    button->AddComponent<rb::RectLayout>()->sizeDelta = {300, 90};
    button->AddComponent<rb::Image>();
    button->AddComponent<rb::Button>();
    rb::GameObject* label = world.CreateObject("Label", &button->transform());
    label->AddComponent<rb::RectLayout>()->sizeDelta = {300, 90};
    label->AddComponent<rb::Text>()->SetText("Level <size=200%>3");
}

void SkipWithoutCounting() {
#if !defined(REBOUND_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are not counted under the sanitizers";
#endif
}

long AllocationsOver(rb::World& world, int frames, rb::Text* animated) {
    const long long before = alloccount::Allocations();
    for (int i = 0; i < frames; ++i) {
        if (animated) animated->SetVerticesDirty();  // a label rebuilt every frame (SetDirty)
        world.Frame(1.0 / 60.0);
    }
    return static_cast<long>(alloccount::Allocations() - before);
}

TEST(RenderAllocationTest, AHeadlessFrameAllocatesNothingOnceWarm) {
    SkipWithoutCounting();
    if (IsSkipped()) return;
    rb::World world;
    ASSERT_TRUE(rb::InstallPresentation(world, {.recordHeadlessDraws = true}).ok);
    BuildScene(world);
    rb::Text* label = world.Find("Label")->GetComponent<rb::Text>();
    AllocationsOver(world, 120, label);  // buffers grow to their size
    EXPECT_EQ(AllocationsOver(world, 120, label), 0);
}

TEST(RenderAllocationTest, AnOffscreenGlFrameAllocatesNothingOnceWarm) {
    SkipWithoutCounting();
    if (IsSkipped()) return;
    rb::World world;
    rb::Presentation p =
        rb::InstallPresentation(world, {.headless = false, .offscreen = true, .audio = false, .samples = 1});
    if (!p.ok) GTEST_SKIP() << "no offscreen GL: " << p.error;
    BuildScene(world);
    rb::Text* label = world.Find("Label")->GetComponent<rb::Text>();
    AllocationsOver(world, 120, label);
    EXPECT_EQ(AllocationsOver(world, 120, label), 0);
}

}  // namespace
