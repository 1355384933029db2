// A teammate running ahead of the ball meets a defender before the ball does: the defender runs
// into the teammate, who dies in the ball's place, once; the pick-up box goes off when the
// teammate joins and stays off through the ragdoll. A small real scene, played headless.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/level/PlayerStackBrain.h"
#include "tests/scenario/ElementRun.h"

namespace {

using namespace elementtest;

TEST(TeammateShield, ADefenderRunningIntoTheTeammateKillsItOnceAndSparesTheBall) {
    // The teammate follows 1.6 ahead of the ball, straight in the defender's way.
    json mate = Place("teammate", "Mate", 0, 8,
                      {{".", {{"Wex_SmoothFollower", {{"FollowOffset", {0, -0.55, 1.6}}}}}}});
    json defender = {{"template", "templates/chaser.json"}, {"name", "Defender"}, {"position", {0, 0.9, 24}}};
    ElementRun run(Scene({mate, defender}), kHold);
    ASSERT_TRUE(run.ok) << run.openError;
    run.Until(0.02);  // the scene loads in the first frame
    auto* teammate = run.Find<game::PlayerStackBrain>("Mate");
    auto* chaser = run.Find<game::AIChaser_Brain>("Defender");
    ASSERT_TRUE(teammate && chaser);
    auto* box = teammate->GetComponent<rb::BoxCollider>();
    ASSERT_TRUE(box && box->enabled()) << "the pick-up box waits for the ball";

    bool boxOffWhilePicked = true, picked = false;
    float chaserToBall = -1, chaserToMate = -1;
    run.Until(8.0, [&] {
        if (teammate->isPicked) {
            picked = true;
            boxOffWhilePicked = boxOffWhilePicked && !box->enabled();
        }
        if (chaserToBall < 0 && teammate->isDead) {
            chaserToBall = rb::Vector3::Distance(chaser->transform().position(), run.BallAt());
            chaserToMate =
                rb::Vector3::Distance(chaser->transform().position(), teammate->transform().position());
        }
    });
    ASSERT_TRUE(picked);
    EXPECT_TRUE(boxOffWhilePicked) << "a picked teammate's pick-up box is off";
    ASSERT_TRUE(teammate->isDead);
    // It died where the defender met it, before the defender came near the ball.
    EXPECT_LT(chaserToMate, 1.4f);
    EXPECT_GT(chaserToBall, 1.5f) << "the defender met the teammate, not the ball";
    EXPECT_EQ(run.Events("log", "text", "Internal kill fin").size(), 1u);
    EXPECT_TRUE(chaser->InactiveAI);
    EXPECT_FALSE(chaser->ballAcquiured) << "the ball never died at this defender";
    // Once: one "Die", one ragdoll, one death; the ball free, alive and running on.
    EXPECT_EQ(run.Events("animation", "trigger", "Die").size(), 1u);
    EXPECT_EQ(run.Events("ragdoll", "object", "Mate").size(), 1u);
    EXPECT_EQ(run.Events("stack", "phase", "dead").size(), 1u);
    EXPECT_EQ(teammate->gameObject().tag, "Dead");
    EXPECT_FALSE(box->enabled()) << "the ragdoll leaves the pick-up box off";
    EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::NormalMode);
    EXPECT_FALSE(run.ball()->HasStack);
    EXPECT_FALSE(run.ball()->isDead());
    EXPECT_EQ(run.Screens("GameLost"), 0);
    EXPECT_GT(run.BallAt().z, 24.0f) << "past the defender";
}

}  // namespace
