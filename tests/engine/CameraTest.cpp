// The main camera's screen conversions and the virtual camera rig: follow offset, damping,
// extensions after each stage, shakes and priorities, run at the frame's camera point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/install/Presentation.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Compares axis by axis, so a failure shows which one is off. The tolerance is absolute, and
// callers working with large distances have to widen it.
void ExpectNear(rb::Vector3 a, rb::Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A world with a main camera and a virtual camera following a target. The members are built in the
// order they are declared, so the world has to come first. With the target at the origin the main
// camera comes to rest at {0, 4, -8}.
struct Rig {
    rb::World world;
    rb::Presentation p = rb::InstallPresentation(world, {});
    rb::GameObject* camObj = world.CreateObject("MainCamera");
    rb::Camera* cam = nullptr;
    rb::GameObject* target = world.CreateObject("Ball");
    rb::GameObject* vcamObj = world.CreateObject("VirtualCamera");
    rb::VirtualCamera* vcam = nullptr;
    Rig() {
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<rb::Camera>();
        vcam = vcamObj->AddComponent<rb::VirtualCamera>();
        vcam->follow = target;
        vcam->followOffset = {0, 4, -8};
    }
};

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Rig r;
    r.camObj->transform().SetPositionAndRotation({1, 2, 3}, rb::Quaternion::Euler(20, 30, 0));
    r.world.input().SetScreenSize({540, 960});
    // The screen's centre at depth d is d along the view direction.
    ExpectNear(r.cam->ScreenToWorldPoint({270, 480, 10}),
               rb::Vector3{1, 2, 3} + r.camObj->transform().forward() * 10);
    const rb::Vector3 points[] = {{0, 0, 5}, {540, 960, 20}, {100, 700, 1}, {270, 0, 50}};
    for (rb::Vector3 s : points) {
        const rb::Vector3 w = r.cam->ScreenToWorldPoint(s);
        // The tolerance grows with the depth, as rounding does: 0.002 at depth 1 and 0.1 at depth
        // 50.
        ExpectNear(r.cam->WorldToScreenPoint(w), s, 2e-3f * std::max(1.0f, s.z));
    }
    // The top edge of the screen sits half the field of view above the view direction.
    const rb::Vector3 top = r.cam->ScreenToWorldPoint({270, 960, 1});
    // In the camera's own space the angle above the view direction is atan2(y, z). The expected 30
    // degrees is half of a 60 degree field of view, which the rig leaves at its default.
    const rb::Vector3 local = r.camObj->transform().InverseTransformPoint(top);
    EXPECT_NEAR(std::atan2(local.y, local.z) * 180 / 3.14159265f, 30.0f, 1e-3f);
}

// Walks down the choice: a tagged camera wins over an untagged one made earlier, an inactive
// object or a disabled camera does not count, and with none left the answer is null.
TEST(CameraTest, TheMainCameraIsTheTaggedLiveOne) {
    rb::World world;
    rb::GameObject* plain = world.CreateObject("Plain");
    auto* first = plain->AddComponent<rb::Camera>();
    EXPECT_EQ(rb::Camera::main(world), first);
    rb::GameObject* tagged = world.CreateObject("Tagged");
    tagged->tag = "MainCamera";
    auto* main = tagged->AddComponent<rb::Camera>();
    EXPECT_EQ(rb::Camera::main(world), main);
    tagged->SetActive(false);
    EXPECT_EQ(rb::Camera::main(world), first);
    first->SetEnabled(false);
    EXPECT_EQ(rb::Camera::main(world), nullptr);
    rb::World other;
    EXPECT_EQ(rb::Camera::main(other), nullptr);  // cameras belong to their world
}

TEST(VirtualCameraTest, FollowsAtTheOffsetAndMovesTheMainCamera) {
    Rig r;
    r.vcamObj->transform().SetRotation(rb::Quaternion::Euler(25, 0, 0));
    r.target->transform().SetPosition({2, 1, 10});
    r.world.Frame(kFrame);
    // Target {2, 1, 10} plus offset {0, 4, -8}. The offset is not turned by the virtual camera's
    // 25 degree pitch, which shows only in the rotation.
    ExpectNear(r.camObj->transform().position(), {2, 5, 2});
    EXPECT_NEAR(rb::Quaternion::Angle(r.camObj->transform().rotation(), rb::Quaternion::Euler(25, 0, 0)), 0,
                1e-2f);
    // The offset is written every frame and read at once.
    r.vcam->SetFollowOffset({1, 3, -6});
    r.world.Frame(kFrame);
    // {2, 1, 10} plus {1, 3, -6}, reached within one frame as there is no damping.
    ExpectNear(r.camObj->transform().position(), {3, 4, 4});
    // With a look-at target the aim turns towards it.
    rb::GameObject* look = r.world.CreateObject("Look");
    // This point is 10 straight ahead of the camera at {3, 4, 4}, so the aim has to drop the 25
    // degree pitch and face along +z.
    look->transform().SetPosition({3, 4, 14});
    r.vcam->lookAt = look;
    r.world.Frame(kFrame);
    ExpectNear(r.camObj->transform().forward(), {0, 0, 1});
}

TEST(VirtualCameraTest, DampingClosesTheGapOverTime) {
    Rig r;
    r.vcam->damping = {0.5f, 0, 0};
    r.world.Frame(kFrame);  // the first frame snaps
    // The target jumps only after the first frame; a jump before it would be followed at once and
    // show no damping.
    r.target->transform().SetPosition({10, 0, 0});
    r.world.Frame(kFrame);
    const float x1 = r.camObj->transform().position().x;
    EXPECT_GT(x1, 0.0f);
    // A camera that ignored the damping would already be at 10.
    EXPECT_LT(x1, 2.0f);
    EXPECT_NEAR(r.camObj->transform().position().y, 4.0f, 1e-4f);  // undamped axes follow at once
    // Sixty frames are one second, twice the damping value of 0.5, enough to bring the gap of 10
    // below 0.01.
    for (int i = 0; i < 60; ++i) r.world.Frame(kFrame);
    EXPECT_NEAR(r.camObj->transform().position().x, 10.0f, 0.01f);
}

// Pins x after the body and final stages, and records every call.
struct LockX : rb::VirtualCameraExtension {
    std::vector<rb::CameraStage> stages;
    // Differs from the target's x of -3, so the test can tell a pinned camera from a following
    // one.
    float pinned = 7;
    void PostPipelineStage(rb::VirtualCamera&, rb::CameraStage stage, rb::CameraState& state,
                           float dt) override {
        stages.push_back(stage);
        EXPECT_GT(dt, 0.0f);
        if (stage == rb::CameraStage::Body || stage == rb::CameraStage::Finalize) state.position.x = pinned;
    }
};

TEST(VirtualCameraTest, ExtensionsRunAfterEachStageWithTheMutableState) {
    Rig r;
    auto* ext = r.vcamObj->AddComponent<LockX>();
    r.target->transform().SetPosition({-3, 0, 0});
    r.world.Frame(kFrame);
    using S = rb::CameraStage;
    EXPECT_EQ(ext->stages, (std::vector<S>{S::Body, S::Aim, S::Noise, S::Finalize}));
    EXPECT_FLOAT_EQ(r.camObj->transform().position().x, 7.0f);
    // A disabled extension is not called.
    ext->SetEnabled(false);
    r.world.Frame(kFrame);
    // Still the four calls of the first frame, as the list is never cleared.
    EXPECT_EQ(ext->stages.size(), 4u);
    // With the pin gone the camera is back at the target's x of -3 plus an offset of 0.
    EXPECT_FLOAT_EQ(r.camObj->transform().position().x, -3.0f);
}

TEST(VirtualCameraTest, AShakeMovesTheCameraAndFadesOut) {
    Rig r;
    r.world.Frame(kFrame);
    // Taken after a frame has run, because until then the main camera has not been moved to the
    // rig.
    const rb::Vector3 rest = r.camObj->transform().position();
    r.vcam->AddShake(0.5f, 0.3f);
    float moved = 0;
    for (int i = 0; i < 10; ++i) {
        r.world.Frame(kFrame);
        // The largest distance is kept, since a shake can pass close to the resting point on a
        // single frame.
        moved = std::max(moved, (r.camObj->transform().position() - rest).Magnitude());
    }
    EXPECT_GT(moved, 0.05f);
    EXPECT_LT(moved, 1.0f);
    // With the ten frames above this makes half a second, by which time the shake has to be gone
    // without leaving an offset behind.
    for (int i = 0; i < 20; ++i) r.world.Frame(kFrame);
    ExpectNear(r.camObj->transform().position(), rest, 1e-5f);
}

TEST(VirtualCameraTest, TheHighestPriorityLiveCameraDrives) {
    Rig r;
    rb::GameObject* other = r.world.CreateObject("Other");
    auto* high = other->AddComponent<rb::VirtualCamera>();
    high->priority = 20;
    // This camera follows nothing, so its own position is what the main camera should take.
    other->transform().SetPosition({50, 50, 50});
    r.world.Frame(kFrame);
    EXPECT_EQ(r.p.camera->activeCamera(), high);
    ExpectNear(r.camObj->transform().position(), {50, 50, 50});
    other->SetActive(false);
    r.world.Frame(kFrame);
    EXPECT_EQ(r.p.camera->activeCamera(), r.vcam);
    // The hand-over is complete in the same frame, with no blend from {50, 50, 50}.
    ExpectNear(r.camObj->transform().position(), {0, 4, -8});
}

}  // namespace
