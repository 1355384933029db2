// The tween feedbacks: restart, the nine modes, a mode value outside them, and inactive items.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/TweenAnimationFeedback.h"
#include "game/effects/TweenPathFeedback.h"
#include "game/effects/WexFeedbackTweenAnim.h"

namespace game {
namespace {

using rb::Vector3;

struct Player : rb::Component {
    rb::FeedbackList list;
};

// Puts one linear move from x = 0 to x = 10 over a second under the control of a feedback list.
// Since the speed is constant, x alone tells how far the tween has run: 10 units a second, or 1/6
// a frame. autoPlay is off, so only the commands a test sends can move it.
class TweenFeedbackTest : public ::testing::Test {
  protected:
    TweenFeedbackTest() {
        rb::InstallTweens(world);
        auto* o = world.CreateObject("UI");
        player = o->AddComponent<Player>();
        player->list.SetOwner(*player, "FB_Test");
        mover = world.CreateObject("Mover");
        anim = mover->AddComponent<rb::TweenAnimation>();
        anim->animationType = rb::TweenAnimationType::LocalMove;
        anim->endValue = {10, 0, 0};
        anim->duration = 1;
        anim->ease = rb::Ease::Linear;
        anim->autoPlay = false;
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    float X() const { return mover->transform().localPosition().x; }

    rb::World world;
    Player* player = nullptr;
    rb::GameObject* mover = nullptr;
    rb::TweenAnimation* anim = nullptr;
};

// The animation is started directly, so the first command through the list is the toggle. Thirty
// frames bring x to about 5. The exact comparison after ten more frames shows a full stop, where a
// running tween would have gained about 1.7.
TEST_F(TweenFeedbackTest, TogglePausePlayedTwicePausesThenResumes) {
    auto* fb = player->list.Add<TweenAnimationFeedback>();
    fb->TargetTweenAnimation = anim;
    anim->Play();
    Frames(30);
    fb->Mode = TweenAnimationFeedback::Modes::TogglePause;
    player->list.Play();
    const float paused = X();
    Frames(10);
    EXPECT_EQ(X(), paused);
    player->list.Play();
    Frames(10);
    EXPECT_GT(X(), paused);
}

TEST_F(TweenFeedbackTest, EachModeSendsItsCommand) {
    auto* fb = player->list.Add<TweenAnimationFeedback>();
    fb->TargetTweenAnimation = anim;
    using M = TweenAnimationFeedback::Modes;
    // The steps are cumulative: each starts from the state the one before it left, so their order
    // matters.
    struct Step {
        M mode;
        int frames;
        float expectedX;
    };
    // From x = 0, 10 units a second (1/6 a frame).
    const Step steps[] = {
        {M::Play, 30, 5},          {M::Pause, 30, 5},    {M::PlayForward, 6, 6},
        {M::PlayBackwards, 12, 4}, {M::Complete, 1, 10}, {M::Rewind, 10, 0},
        {M::Restart, 15, 2.5f},    {M::Kill, 10, 2.5f},  {M::Play, 10, 2.5f},
    };
    // Traced: 30 frames of Play reach 5, Pause holds it, 6 frames forward add 1 and 12 backwards
    // take off 2, giving 4. Complete jumps to 10, Rewind goes to 0 and stays, Restart covers 2.5
    // in 15 frames. After Kill even Play no longer moves it.
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.mode));
        fb->Mode = s.mode;
        player->list.Play();
        Frames(s.frames);
        // The tolerance is far below the 1/6 unit of one frame, so a command that acts a frame
        // early or late fails.
        EXPECT_NEAR(X(), s.expectedX, 0.02f);
    }
}

// The valid values run from 0 to 8, with Kill as the last, so 9 and -1 are the nearest values
// outside on either side.
TEST_F(TweenFeedbackTest, AModeOutsideTheNineSendsNothing) {
    auto* fb = player->list.Add<TweenAnimationFeedback>();
    fb->TargetTweenAnimation = anim;
    fb->Mode = static_cast<TweenAnimationFeedback::Modes>(9);
    player->list.Play();
    Frames(30);
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(anim->tween().isPlaying());
    rb::TweenCommand c;
    EXPECT_FALSE(CommandOfMode(-1, c));
    EXPECT_TRUE(CommandOfMode(8, c));
    EXPECT_EQ(c, rb::TweenCommand::Kill);
}

// Both feedback types aim at the same animation, so a command from either one would show as x
// moving to about 5 in these 30 frames.
TEST_F(TweenFeedbackTest, InactiveFeedbacksSendNothing) {
    auto* a = player->list.Add<TweenAnimationFeedback>();
    a->TargetTweenAnimation = anim;
    a->active = false;
    auto* r = player->list.Add<WexFeedbackTweenAnim>();
    r->TweenObj = anim;
    r->active = false;
    player->list.Play();
    Frames(30);
    EXPECT_EQ(X(), 0);
}

TEST_F(TweenFeedbackTest, WexFeedbackTweenAnimRestartsFromTheStart) {
    auto* r = player->list.Add<WexFeedbackTweenAnim>();
    r->TweenObj = anim;
    player->list.Play();
    Frames(30);
    EXPECT_NEAR(X(), 5, 0.02f);
    player->list.Play();  // back to the start and on again
    // Six frames after a restart give x = 1. Had the play merely continued from 5, x would be 6.
    Frames(6);
    EXPECT_NEAR(X(), 1, 0.02f);
    // Together with the six before, this makes 66 frames against a duration of 60, so the tween
    // has ended and x can be compared exactly with 10.
    Frames(60);
    EXPECT_EQ(X(), 10);
    player->list.Play();  // a completed tween restarts too
    Frames(6);
    EXPECT_NEAR(X(), 1, 0.02f);
}

// The path starts at the walker's own place, the origin, and runs 4 units along x and then 4 along
// z. Half of its one second therefore ends right at the corner (4, 0, 0).
TEST_F(TweenFeedbackTest, TweenPathFeedbackDrivesAPath) {
    rb::GameObject* walker = world.CreateObject("Walker");
    auto* path = walker->AddComponent<rb::TweenPath>();
    path->waypoints = {{4, 0, 0}, {4, 0, 4}};
    path->duration = 1;
    path->autoPlay = false;
    Frames(1);
    auto* fb = player->list.Add<TweenPathFeedback>();
    fb->TargetTweenPath = path;
    player->list.Play();  // Mode defaults to Play
    Frames(30);
    EXPECT_NEAR(walker->transform().position().x, 4, 0.05f);  // half of 8 units of way
    EXPECT_NEAR(walker->transform().position().z, 0, 0.05f);
    fb->Mode = TweenPathFeedback::Modes::Complete;
    // No frame is run between Complete or Rewind and its check: the command has to move the walker
    // within the call itself.
    player->list.Play();
    EXPECT_EQ(walker->transform().position(), Vector3(4, 0, 4));
    fb->Mode = static_cast<TweenPathFeedback::Modes>(12);
    player->list.Play();  // nothing
    EXPECT_EQ(walker->transform().position(), Vector3(4, 0, 4));
    fb->Mode = TweenPathFeedback::Modes::Rewind;
    player->list.Play();
    EXPECT_EQ(walker->transform().position(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace game
