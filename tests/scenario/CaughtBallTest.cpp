// A catch on a shipped level, played headless: level 4, START and hold on without steering. The
// first defender catches the ball in its dive; the carry brings the ball into its hand along a
// straight line in one second, and from then on the defender stands where it caught the ball,
// holding it above the floor, while the level-lost screen waits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "tests/game/ChaserSession.h"

namespace {

using chasertest::Session;
using namespace game;

constexpr float kBallRadius = 0.5f;  // templates/ball.json; the floor's top is at y 0

TEST(CaughtBall, TheDefenderKeepsTheBallInItsHandWhereItCaughtIt) {
    Session s(4, "0.9 tap StartButton\n1.2 press 270 300\n");
    ASSERT_TRUE(s.ok()) << s.error();
    auto* ball = s.Get<BasketBallBrain>("Ball");
    auto* defender = s.Get<AIChaser_Brain>("Chaser1");
    ASSERT_TRUE(ball && defender);
    ASSERT_TRUE(s.Until([&] { return defender->ballAcquiured; }, 12.0)) << "the careless run is caught";
    ASSERT_EQ(s.Logged("Ball Captured").size(), 1u);
    ASSERT_TRUE(defender->holdsBall());
    const double caught = s.time();
    rb::Transform* hand = ball->transform().parent();
    ASSERT_TRUE(hand == &defender->LeftHandPos->transform() || hand == &defender->RightHandPos->transform());
    const rb::Vector3 from = defender->acquiredBallPos;
    EXPECT_GT(rb::Vector3::Distance(from, hand->position()), 0.1f) << "a real way to carry it";

    // The carry: a straight line from where the ball was met to the hand, at the fraction of the
    // second gone, and in the hand at the end of the second, not before.
    float worst = 0;
    for (int frame = 1; frame < 60; ++frame) {
        s.world().Frame(1.0 / 60.0);
        const float k = static_cast<float>(s.time() - caught);
        const rb::Vector3 expected = rb::Vector3::Lerp(from, hand->position(), k);
        worst = std::max(worst, rb::Vector3::Distance(ball->transform().position(), expected));
    }
    EXPECT_LT(worst, 0.02f) << "the ball leaves the straight line of the carry";
    EXPECT_GT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 0.005f)
        << "in the hand before the second is up";
    s.world().Frame(1.0 / 60.0);
    EXPECT_NEAR(s.time() - caught, 1.0, 1e-6);
    EXPECT_LT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-5f);

    // From then on: the defender on its feet where it caught the ball, the ball in its hand above
    // the floor, for as long as the lost screen waits.
    const rb::Vector3 standing = defender->transform().position();
    for (int second = 0; second < 15; ++second) {
        s.Seconds(1.0);
        SCOPED_TRACE("at " + std::to_string(s.time()) + " s");
        const rb::Vector3 at = defender->transform().position();
        EXPECT_LT(std::hypot(at.x - from.x, at.z - from.z), 1.2f) << "it stays where it caught the ball";
        EXPECT_LT(rb::Vector3::Distance(at, standing), 0.01f) << "it does not slide or fall";
        EXPECT_EQ(ball->transform().parent(), hand);
        EXPECT_LT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-4f);
        EXPECT_GT(ball->transform().position().y - kBallRadius, 0.3f) << "held up above the floor";
    }
    EXPECT_TRUE(s.Triggers("Chaser1", "Die").empty()) << "holding the ball is no defeat";
    EXPECT_FALSE(s.Shown("GameLost").empty());
    EXPECT_TRUE(ball->GetComponent<rb::Rigidbody>()->isKinematic());
}

}  // namespace
