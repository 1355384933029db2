// Swerve steering from pointer pixels (of a 540-wide screen, per 1/60 s frame), the forward
// drive's speed sets, and the follower.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/motion/CharacterMovement.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/camera/Wex_AlwaysFacingCamera.h"
#include "game/camera/Wex_SmoothFollower.h"
#include "game/flow/ReferenceManager.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "tests/game/GameTestWorld.h"

namespace {

using namespace game;
using S = BasketBallStates;

// Fixture with one swerving player and no input source. The component pointers are taken before
// Commit and used after it, so the objects must be built first and handed to the world last.
struct Steer {
    rb::World world;
    rb::GameObject* player;
    PlayerSwerveMovement* swerve;
    Steer() {
        gametest::Builder b;
        player = b.Object("Player");
        swerve = player->AddComponent<PlayerSwerveMovement>();
        b.Commit(world);
    }
    // One frame with the pointer as given (dt 1/50 s: one physics step a frame).
    void Frame(bool held, float x, float y = 300) {
        // Nothing polls in this fixture, so what is written here holds until the next write. A
        // test that calls world.Frame directly keeps the pointer held from its last Frame call.
        world.input().state().pointerHeld = held;
        world.input().state().pointerPosition = {x, y};
        world.Frame(0.02);
    }
};

// The released frame in between is what makes 500 a new touch. Were the move measured from the old
// touch, Delta.x would be 400. With a zero Delta the target is the player's own x.
TEST(Swerve, ANewTouchFarAwayMakesNoJump) {
    Steer s;
    s.Frame(true, 100);
    s.Frame(false, 100);
    s.Frame(true, 500);  // the new touch lands 400 px to the right
    EXPECT_EQ(s.swerve->Delta.x, 0.0f);
    EXPECT_EQ(s.swerve->RelativeDesiredPos.x, s.swerve->transformPos.x);
}

// Delta is the move scaled by 540 / screen width: 20 px on a 1080-wide screen is 20 * 540 / 1080 =
// 10. The target is then 4.5 * 10 * (1/60) / 0.02 = 37.5.
TEST(Swerve, ReferencePixelsOfOneFrameSetTheTargetAsIfTheFrameWereASixtieth) {
    const struct {
        const char* what;
        float screenWidth;
        float moved;  // pixels of this screen
        float delta;  // pixels of a 540-wide screen
    } cases[] = {{"a 540-wide screen", 540, 10, 10},
                 {"twice the density", 1080, 20, 10},
                 {"three times", 1620, 30, 10}};
    for (const auto& c : cases) {
        Steer s;
        // Set before the first touch, so that both pointer positions are read against the same
        // screen.
        s.world.input().SetScreenSize({c.screenWidth, c.screenWidth * 16 / 9});
        // The first held frame only gives the pointer its starting point; the second one makes the
        // move that is measured.
        s.Frame(true, 100);
        s.Frame(true, 100 + c.moved, 900);  // vertical movement is ignored
        EXPECT_FLOAT_EQ(s.swerve->Delta.x, c.delta) << c.what;
        // 4.5 units a pixel for a 1/60 s frame: this 1/50 s frame counts for 5/6 of that.
        EXPECT_FLOAT_EQ(s.swerve->DesiredPos.x, 4.5f * c.delta * (1.0f / 60) / 0.02f) << c.what;
        EXPECT_EQ(s.swerve->DesiredPos.y, 0.0f) << c.what;
        EXPECT_TRUE(s.swerve->isMoving) << c.what;
    }
}

// Works out one step by hand from the state before it and compares it with what the component did.
TEST(Swerve, OnePhysicsStepEasesThenSmoothDamps) {
    Steer s;
    s.Frame(true, 100);
    // Starts the smoothing from rest, whatever the first frame left in it.
    s.swerve->zeroVector = {};
    const rb::Vector3 start = s.player->transform().position();
    // The next frame computes the target first, then its physics step eases (the tick runs
    // before Update, so it uses the previous target: run one more frame to use this one).
    s.Frame(true, 110);
    const rb::Vector3 target = s.swerve->RelativeDesiredPos;
    const rb::Vector3 before = s.player->transform().position();
    // Copied before the frame, because the step carries this velocity on and the expected value
    // must start from the old one.
    rb::Vector3 vel = s.swerve->zeroVector;
    s.Frame(true, 110);
    // The ease covers 0.12 * 0.02 = 0.0024 of the way to the target: with 37.5 units to go, that
    // is 0.09. SmoothDamp then moves towards this near point, not towards the target itself.
    const rb::Vector3 newPos = rb::Vector3::Lerp(before, target, 0.12f * 0.02f);
    const rb::Vector3 expected = rb::Vector3::SmoothDamp(before, newPos, vel, 0.01f, 0.02f);
    EXPECT_NEAR(s.player->transform().position().x, expected.x, 1e-5f);
    EXPECT_GT(s.player->transform().position().x, start.x);
}

// A busy phone's frames come uneven: a drag at the same speed swerves the ball as far whatever
// the mix of short and long frames (each frame's steps ease the target of the frame before, so
// that target must count for the time of the steps that ease it).
TEST(Swerve, AnUnevenFrameRateSwervesAsFarAsAnEvenOne) {
    // Plays the same drag with the given frame lengths, repeated in turn, and returns how far
    // right the player ended.
    const auto swerved = [](const std::vector<double>& frames) {
        Steer s;
        double t = 0;
        s.Frame(true, 100);
        // The time is checked before a frame is added, so a run can pass one second. With frames
        // of 1/60 and 0.2 it ends at 1.083 s, about 8% more drag, which the 10% tolerance below
        // has to cover.
        for (int i = 0; t < 1.0; ++i) {  // 150 px a second of real time, for a second
            const double dt = frames[static_cast<std::size_t>(i) % frames.size()];
            t += dt;
            s.world.input().state().pointerPosition = {100.0f + 150.0f * static_cast<float>(t), 300};
            s.world.Frame(dt);
        }
        // The pointer must stay held here: a release would stop the writes and lose the distance
        // still owed.
        for (int i = 0; i < 30; ++i) s.world.Frame(1.0 / 60);  // held still: what is owed is eased
        return s.player->transform().position().x;
    };
    const float even = swerved({1.0 / 60});
    // Without a real distance the comparisons below would prove nothing, since runs that never
    // moved would all agree at zero.
    ASSERT_GT(even, 0.2f);
    const struct {
        const char* what;
        std::vector<double> frames;
    } cases[] = {{"30 a second", {1.0 / 30}},
                 {"short and long", {1.0 / 60, 1.0 / 20}},
                 {"a long one now and then", {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.05}},
                 {"beyond the cap", {1.0 / 60, 0.2}}};
    for (const auto& c : cases) EXPECT_NEAR(swerved(c.frames), even, 0.1f * even) << c.what;
}

// The drag goes from 120 to 200 in steps of 20, and the release comes at 200 as well, so letting
// go adds no movement of its own.
TEST(Swerve, ReleaseStopsTheWritesAndTheCarriedVelocitySurvives) {
    Steer s;
    s.Frame(true, 100);
    for (int i = 0; i < 5; ++i) s.Frame(true, 100.0f + 20.0f * (i + 1));
    s.Frame(false, 200);
    // Both reference values are read after the release frame, since its physics step runs before
    // Update and may still ease the last target.
    const rb::Vector3 carried = s.swerve->zeroVector;
    EXPECT_NE(carried.x, 0.0f);
    const rb::Vector3 at = s.player->transform().position();
    s.Frame(false, 200);
    s.Frame(false, 200);
    EXPECT_EQ(s.player->transform().position(), at) << "no writes once released";
    EXPECT_EQ(s.swerve->zeroVector, carried) << "the smoothing velocity is never reset";
}

// Despite its name, lastMouseDelta holds the pointer's last position: 180 here, where the move was
// 80. It is kept up to date while movement is off, so the next move is measured from there.
TEST(Swerve, DisallowedMovementStillFollowsThePointer) {
    Steer s;
    s.swerve->AllowMovement = false;
    s.Frame(true, 100);
    s.Frame(true, 180);
    EXPECT_EQ(s.swerve->lastMouseDelta.x, 180.0f);
    EXPECT_FALSE(s.swerve->isMoving);
    EXPECT_EQ(s.player->transform().position(), rb::Vector3());
}

// A ball with three speed sets. Their numbers all differ, so the value a test reads tells which
// set was chosen.
struct Drive {
    rb::World world;
    PlayerMovementController* pmc;
    Drive() {
        gametest::Builder b;
        rb::GameObject* o = b.Object("Ball");
        o->AddComponent<rb::Rigidbody>();
        o->AddComponent<rb::CharacterMovement>();
        pmc = o->AddComponent<PlayerMovementController>();
        pmc->n_Speed = 5;
        pmc->n_Acceleration = 10;
        pmc->Stacked_Speed = 7;
        pmc->Stacked_Acceleration = 14;
        pmc->fever_Speed = 12;
        pmc->fever_Acceleration = 24;
        b.Commit(world);
    }
};

TEST(ForwardDrive, SpeedSetsTable) {
    const struct {
        S state;
        float speed, acceleration;
        bool forced;
    } cases[] = {
        {S::NormalMode, 5, 10, false},
        {S::StackPicked, 7, 14, true},
        {S::Flying, 12, 24, true},
    };
    for (const auto& c : cases) {
        Drive d;
        // Starts from the opposite of the expected value, so the check passes only if
        // SetMovementState itself wrote the flag. No frame is run: the change takes effect within
        // the call.
        d.pmc->ForceMove = !c.forced;
        d.pmc->SetMovementState(c.state);
        EXPECT_EQ(d.pmc->Current_Speed, c.speed);
        EXPECT_EQ(static_cast<float>(d.pmc->speed), c.speed);
        EXPECT_EQ(static_cast<float>(d.pmc->acceleration), c.acceleration);
        EXPECT_EQ(d.pmc->ForceMove, c.forced);
    }
    // These two states become the active one but bring no speed set: the 7 and the forced run of
    // StackPicked stay in place.
    for (S keep : {S::DeadState, S::TrampolineTransition}) {
        Drive d;
        d.pmc->SetMovementState(S::StackPicked);
        d.pmc->SetMovementState(keep);
        EXPECT_EQ(d.pmc->ActiveState, keep);
        EXPECT_EQ(d.pmc->Current_Speed, 7);
        EXPECT_TRUE(d.pmc->ForceMove);
    }
}

// The direction is forward when canMove is set and there is a touch or a forced run. The last row
// has both of these and still gives 0, because canMove overrules them.
TEST(ForwardDrive, DirectionFromTouchForceAndTheMasterSwitch) {
    const struct {
        bool canMove, held, forced;
        float z;
    } cases[] = {
        {true, false, false, 0},
        {true, true, false, 1},
        {true, false, true, 1},
        {false, true, true, 0},
    };
    for (const auto& c : cases) {
        Drive d;
        d.pmc->canMove = c.canMove;
        d.pmc->ForceMove = c.forced;
        d.world.input().state().pointerHeld = c.held;
        d.world.Frame(1.0 / 60.0);
        EXPECT_EQ(d.pmc->moveDirection(), rb::Vector3(0, 0, c.z)) << c.canMove << c.held << c.forced;
    }
}

// A flag left set would keep the ball running without a touch, as the third row of the table above
// shows.
TEST(ForwardDrive, NormalModeClearsTheLevelEndsForcedRun) {
    Drive d;
    d.pmc->ForceMove = true;
    d.pmc->SetMovementState(S::NormalMode);
    EXPECT_FALSE(d.pmc->ForceMove);
}

// The follower reaches the ball through the ReferenceManager's brain reference, so the scene needs
// all three objects. With the ball at (3, 1, 10) and the offset (1, 0, -2), the place to reach is
// (4, 1, 8).
struct Follow {
    rb::World world;
    rb::GameObject *ball, *follower;
    Wex_SmoothFollower* f;
    explicit Follow(Wex_SmoothFollower::UpdateMode mode, bool canFollow = true) {
        gametest::Builder b;
        ball = b.Object("Ball");
        auto* brain = ball->AddComponent<BasketBallBrain>();
        b.Object("Refs")->AddComponent<ReferenceManager>()->Player_BasketBallBrain = brain;
        follower = b.Object("Mate");
        f = follower->AddComponent<Wex_SmoothFollower>();
        f->Mode = mode;
        f->CanFollow = canFollow;
        f->FollowOffset = {1, 0, -2};
        // Following itself, the mate would go to (1, 0, -2) on its first move, so a test that
        // finds it at (4, 1, 8) also shows that the target was replaced.
        f->FollowObj = follower;  // overwritten on the first frame
        b.Commit(world);
        ball->transform().SetPosition({3, 1, 10});
    }
};

// The first frame brings 0.01 s of the 0.02 s a physics step needs, the second completes it. The
// per-frame modes must therefore arrive in the first frame and the physics mode only in the
// second, each in a single move.
TEST(SmoothFollower, ModesMoveOnlyInTheirTick) {
    using M = Wex_SmoothFollower::UpdateMode;
    // Frames of 0.01 s: a physics step every second frame.
    for (M mode : {M::EveryFrame, M::EveryPhysicsStep, M::AfterEveryFrame}) {
        Follow t(mode);
        t.world.Frame(0.01);  // no physics step in this frame
        const bool movedWithoutStep = t.follower->transform().position() == rb::Vector3(4, 1, 8);
        EXPECT_EQ(movedWithoutStep, mode != M::EveryPhysicsStep) << static_cast<int>(mode);
        t.world.Frame(0.01);
        EXPECT_EQ(t.follower->transform().position(), rb::Vector3(4, 1, 8)) << static_cast<int>(mode);
    }
}

TEST(SmoothFollower, StaysPutWhenOffOrPaused) {
    Follow off(Wex_SmoothFollower::UpdateMode::EveryFrame, false);
    gametest::Frames(off.world, 3);
    EXPECT_EQ(off.follower->transform().position(), rb::Vector3());
    Follow paused(Wex_SmoothFollower::UpdateMode::AfterEveryFrame);
    // Set before any frame has run, since one frame at normal speed would already move the
    // follower to the ball.
    paused.world.SetTimeScale(0);
    gametest::Frames(paused.world, 3);
    EXPECT_EQ(paused.follower->transform().position(), rb::Vector3());
}

}  // namespace

namespace {

// The facing components are given no camera and have to find it themselves.
TEST(AlwaysFacingCamera, TakesTheCamerasRotationNotItsPosition) {
    rb::World world;
    gametest::Builder b;
    rb::GameObject* cam = b.Object("MainCamera");
    cam->tag = "MainCamera";
    cam->AddComponent<rb::Camera>();
    rb::GameObject* a = b.Object("A");
    rb::GameObject* c = b.Object("B");
    a->AddComponent<game::Wex_AlwaysFacingCamera>();
    c->AddComponent<game::Wex_AlwaysFacingCamera>();
    b.Commit(world);
    // The camera stays at the origin with the two objects 3 units to either side, 10 ahead.
    // Turning towards its position would swing them about 17 degrees in opposite directions, far
    // outside the tolerance.
    a->transform().SetPosition({-3, 0, 10});
    c->transform().SetPosition({3, 0, 10});
    for (rb::Vector3 euler : {rb::Vector3{20, 0, 0}, rb::Vector3{10, 35, 0}, rb::Vector3{0, -60, 15}}) {
        cam->transform().SetEulerAngles(euler);
        world.Frame(1.0 / 60.0);
        // Compared after a single frame, so the objects must take up the new rotation in the frame
        // that follows the camera's turn, without easing.
        const rb::Quaternion want = cam->transform().rotation();
        for (rb::GameObject* o : {a, c}) {
            const rb::Quaternion got = o->transform().rotation();
            // The angle between the rotations is compared rather than their components, because a
            // quaternion and its negative are the same rotation.
            EXPECT_NEAR(rb::Quaternion::Angle(got, want), 0.0f, 0.1f)
                << "side by side, both stay parallel to the camera";
        }
    }
}

}  // namespace
