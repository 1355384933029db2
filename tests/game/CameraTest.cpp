// The camera offset curves and the lane lock.
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/camera/Wex_DynamicCamera.h"
#include "game/camera/Wex_cameraLock.h"

namespace game {
namespace {

using rb::Vector3;

// Presses the queued keys in the next frame.
class KeySource final : public rb::InputSource {
  public:
    std::vector<rb::Key> next;
    void Poll(rb::InputFrame& frame, double) override {
        frame.keysPressed = next;
        // Cleared after one poll so that a key counts as pressed in a single frame. Otherwise each
        // later frame would shift the lane again.
        next.clear();
    }
};

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        rb::InstallTweens(world);
        auto src = std::make_unique<KeySource>();
        // The raw pointer is taken before the move, because the world's input owns the source
        // afterwards. It stays usable while that input keeps this source.
        keys = src.get();
        world.input().SetSource(std::move(src));
        rig = world.CreateObject("CM vcam");
        vcam = rig->AddComponent<rb::VirtualCamera>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    // Queues the keys and runs the one frame that polls them, so the press has been handled when
    // this returns.
    void Press(std::vector<rb::Key> k) {
        keys->next = std::move(k);
        Frames(1);
    }
    rb::World world;
    KeySource* keys = nullptr;
    rb::GameObject* rig = nullptr;
    rb::VirtualCamera* vcam = nullptr;
};

TEST_F(CameraTest, CurvesSetHeightAndDistanceWithinBoundsAndLeaveX) {
    auto* dyn = rig->AddComponent<Wex_DynamicCamera>();
    dyn->YCurve = rb::AnimationCurve::Linear(0, 0, 1, 1);
    dyn->ZCurve = rb::AnimationCurve::Linear(0, 0, 1, 2);  // samples above 1 for inputs above 0.5
    dyn->MinMax_YOffset = {2, 8};
    dyn->MinMax_ZOffset = {5, 10};
    vcam->followOffset = {3, 0, 0};
    // The result is the curve sample times the upper bound, then clamped; it is not a blend
    // between the bounds. For 0.25 the height is 0.25 * 8 = 2 and the distance 0.5 * 10 = 5. For
    // 0.1 the products 0.8 and 2 are raised to 2 and 5, and for 1.0 the distance 2 * 10 = 20 is
    // cut to 10.
    struct Case {
        float multiplier;
        float y, z;  // expected height and distance
    };
    // Linear curves hold their end values outside 0..1, so -1 samples 0 and 3 samples 1 (and 2).
    const Case cases[] = {{0.5f, 4, 10}, {0.25f, 2, 5}, {0.1f, 2, 5},
                          {1.0f, 8, 10}, {3.0f, 8, 10}, {-1.0f, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        dyn->Multiplier = c.multiplier;
        Frames(1);
        EXPECT_FLOAT_EQ(dyn->CurrentYOffzet, c.y);
        EXPECT_FLOAT_EQ(dyn->CurrentZOffzet, c.z);
        // The distance is applied as a negative z, and the x of 3 set beforehand must survive
        // every case.
        EXPECT_EQ(vcam->followOffset, Vector3(3, c.y, -c.z));
    }
    dyn->Multiplier = 0.75f;
    Frames(1);
    EXPECT_FLOAT_EQ(dyn->yMultiplier, 0.75f);
    EXPECT_FLOAT_EQ(dyn->yAbosulute, 6);
    EXPECT_FLOAT_EQ(dyn->zMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(dyn->zAbosulute, 15);  // the raw product; only the applied value is clamped
}

TEST_F(CameraTest, ACurveSampleOutsideZeroToOneIsHeldInBounds) {
    auto* dyn = rig->AddComponent<Wex_DynamicCamera>();
    // An overshooting curve: -0.5 at 0, 1.6 at 1.
    dyn->YCurve = rb::AnimationCurve({{0, -0.5f, 0, 0}, {1, 1.6f, 0, 0}});
    dyn->ZCurve = dyn->YCurve;
    dyn->MinMax_YOffset = {1, 4};
    dyn->MinMax_ZOffset = {2, 6};
    // The samples -0.5 and 1.6 give raw heights of -2 and 6.4 and raw distances of -3 and 9.6, so
    // both ends of both ranges are put to the test.
    for (float m : {0.0f, 1.0f}) {
        dyn->Multiplier = m;
        Frames(1);
        EXPECT_GE(dyn->CurrentYOffzet, 1);
        EXPECT_LE(dyn->CurrentYOffzet, 4);
        EXPECT_GE(dyn->CurrentZOffzet, 2);
        EXPECT_LE(dyn->CurrentZOffzet, 6);
    }
}

TEST_F(CameraTest, OtherChangesToTheOffsetLastOneFrame) {
    auto* dyn = rig->AddComponent<Wex_DynamicCamera>();
    dyn->YCurve = rb::AnimationCurve::Constant(1);
    dyn->ZCurve = rb::AnimationCurve::Constant(1);
    dyn->MinMax_YOffset = {0, 5};
    dyn->MinMax_ZOffset = {0, 7};
    Frames(1);
    // The next frame writes y and z again as 1 * 5 and -(1 * 7), while x is not rewritten and
    // keeps the new 1.
    vcam->SetFollowOffset({1, 100, 100});
    Frames(1);
    EXPECT_EQ(vcam->followOffset, Vector3(1, 5, -7));
}

TEST_F(CameraTest, LockPinsFrozenAxesAfterBodyAndFinalStagesOnly) {
    auto* lock = rig->AddComponent<Wex_cameraLock>();
    lock->freezeX = true;
    lock->freezeZ = true;
    lock->m_XPosition = 1;
    // Y is given a stored position but not frozen, so the expected y of 20 shows that an unfrozen
    // axis ignores its stored value.
    lock->m_YPosition = 2;
    lock->m_ZPosition = 3;
    struct Case {
        rb::CameraStage stage;
        Vector3 expected;
    };
    const Case cases[] = {{rb::CameraStage::Body, {1, 20, 3}},
                          {rb::CameraStage::Aim, {10, 20, 30}},
                          {rb::CameraStage::Noise, {10, 20, 30}},
                          {rb::CameraStage::Finalize, {1, 20, 3}}};
    for (const auto& c : cases) {
        // A new state for each stage, since a pinned position left over from Body would spoil the
        // Aim and Noise cases.
        rb::CameraState state;
        state.position = {10, 20, 30};
        lock->PostPipelineStage(*vcam, c.stage, state, 1.0f / 60);
        EXPECT_EQ(state.position, c.expected) << static_cast<int>(c.stage);
    }
}

TEST_F(CameraTest, LanesShiftOnAAndDWithoutBound) {
    auto* lock = rig->AddComponent<Wex_cameraLock>();
    lock->freezeX = true;
    lock->LaneBasedPos = 2;
    lock->Duration = 0.25f;
    lock->EaseType = rb::Ease::OutQuad;
    Frames(1);
    // The presses come one frame apart, well within the 0.25 s tween. The lane must therefore
    // count at once, and the last target, -3 * 2 = -6, must win over the tweens still running.
    for (int i = 0; i < 3; ++i) Press({rb::Key::A});
    EXPECT_EQ(lock->Lane, -3);
    // 30 frames are 0.5 s, enough for the 0.25 s tween to finish before the position is read.
    Frames(30);
    EXPECT_FLOAT_EQ(lock->m_XPosition, -6);  // no outermost lane
    Press({rb::Key::D});
    Frames(30);
    EXPECT_EQ(lock->Lane, -2);
    EXPECT_FLOAT_EQ(lock->m_XPosition, -4);
}

TEST_F(CameraTest, AAndDInOneFrameKeepTheLaneAndBothTweensRunOut) {
    auto* lock = rig->AddComponent<Wex_cameraLock>();
    lock->LaneBasedPos = 3;
    lock->Duration = 0.5f;
    lock->EaseType = rb::Ease::Linear;
    Frames(1);
    // Whichever key is handled first, the second brings the lane back to 0 and so aims at x = 0.
    // The first tween is not cancelled, hence two active ones.
    Press({rb::Key::A, rb::Key::D});
    EXPECT_EQ(lock->Lane, 0);
    EXPECT_EQ(rb::TweenSystem::Of(world).activeCount(), 2);
    // With the frame of the press this is about 0.18 s, still inside the 0.5 s duration; the 30
    // frames after it go past the end.
    Frames(10);
    EXPECT_EQ(rb::TweenSystem::Of(world).activeCount(), 2);
    Frames(30);
    EXPECT_EQ(rb::TweenSystem::Of(world).activeCount(), 0);
    EXPECT_FLOAT_EQ(lock->m_XPosition, 0);
}

// The stored x still moves to 1 * 2 = 2, but the Body stage, which would pin a frozen axis, leaves
// the camera's x at 7.
TEST_F(CameraTest, WithoutFreezeXTheLaneMovesTheStoredXOnly) {
    auto* lock = rig->AddComponent<Wex_cameraLock>();
    lock->freezeX = false;
    lock->LaneBasedPos = 2;
    lock->Duration = 0.1f;
    Frames(1);
    Press({rb::Key::D});
    Frames(20);
    EXPECT_EQ(lock->Lane, 1);
    EXPECT_FLOAT_EQ(lock->m_XPosition, 2);
    rb::CameraState state;
    state.position = {7, 1, 1};
    lock->PostPipelineStage(*vcam, rb::CameraStage::Body, state, 0.0f);
    EXPECT_EQ(state.position.x, 7);  // the camera itself does not move sideways
}

}  // namespace
}  // namespace game
