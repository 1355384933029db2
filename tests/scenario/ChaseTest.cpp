// The chase scene played headless with input scripts, read from the trace and the
// objects: a chaser that dives and misses rewards "+1", two escapes a moment apart add the big
// text, a careless run is caught and carried into a hand before the level-lost screen, and a
// teammate shields the ball from one chaser, once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/feedback/FloatingTextFeedback.h"
#include "engine/render/WorldText.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/effects/InteractivityManager.h"
#include "game/level/PlayerStackBrain.h"
#include "tests/game/ChaserSession.h"

namespace {

using chasertest::Session;
using namespace game;

// The chase scene's build index, from the build.
int ChaseScene() {
    std::ifstream in(std::string(REBOUND_SOURCE_DIR) + "/content/build.json");
    const auto scenes = nlohmann::json::parse(in)["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == "scenes/chase.json") return static_cast<int>(i);
    return -1;
}
const int kChaseScene = ChaseScene();
constexpr const char* kEscape = "FXManager.FB_AIEscape";
constexpr const char* kSmallText = "InteractivityManager.FB_SmallTextSpawn";
constexpr const char* kBigText = "InteractivityManager.FB_BigTextSpawn";

// Start from the menu, hold to run; a late swerve right past the lone chaser.
const std::string kJukeSolo = "1.0 tap StartButton\n1.1 press 270 300\n3.3 drag 270 300 470 300 0.4\n";
// Then lift, come back across to the middle, and swerve right again past the pair as they dive.
const std::string kJukePair = kJukeSolo +
                              "4.1 release\n4.15 press 270 300\n4.2 drag 270 300 100 300 0.3\n"
                              "7.7 release\n7.73 press 270 300\n7.76 drag 270 300 500 300 0.35\n";
// Then back to the middle to pick the teammate up, and straight on.
const std::string kWithTeammate =
    kJukePair + "8.8 release\n8.85 press 270 300\n8.9 drag 270 300 100 300 0.4\n";

std::string TextShown() {
    InteractivityManager* im = InteractivityManager::im.Get();
    rb::FloatingTextFeedback* small = im ? im->SmallText.Get() : nullptr;
    rb::GameObject* shown = small ? small->lastText() : nullptr;
    rb::WorldText* text = shown ? shown->GetComponent<rb::WorldText>() : nullptr;
    return text ? text->text : "(none)";
}

TEST(Chase, ADiveThatMissesRewardsPlusOneAtTheBall) {
    Session s(kChaseScene, kJukeSolo);
    ASSERT_TRUE(s.ok()) << s.error();
    auto* solo = s.Get<AIChaser_Brain>("ChaserSolo");
    ASSERT_NE(solo, nullptr);
    double inactiveAt = -1;
    ASSERT_TRUE(s.Until(
        [&] {
            if (inactiveAt < 0 && solo->InactiveAI) inactiveAt = s.time();
            return !s.Played(kEscape).empty();
        },
        6.0));
    const double escape = s.Played(kEscape).front();
    const auto move = s.Triggers("ChaserSolo", "Move"), dive = s.Triggers("ChaserSolo", "Dive");
    ASSERT_EQ(move.size(), 1u);
    ASSERT_EQ(dive.size(), 1u);
    EXPECT_LT(move[0], dive[0]) << "it runs, then dives";
    EXPECT_LT(dive[0], escape);
    // The ball left the escape zone before the chaser went inactive (half a second after its
    // dive); the check's 0.2 s ran out no sooner, and still counted.
    EXPECT_NEAR(inactiveAt, dive[0] + 0.5, 0.02);
    EXPECT_LT(escape - 0.2, inactiveAt);
    EXPECT_GE(escape + 1e-5, inactiveAt);  // the trace keeps microseconds
    EXPECT_TRUE(solo->Dived);
    EXPECT_FALSE(solo->ballAcquiured);
    EXPECT_TRUE(solo->GetComponent<AIChaser_Animation>()->escaped);
    // "+1" at the ball (lifted by the spawner's offset), once, in the frame of the escape; the
    // escape effect plays at the defender, away from the ball. No big text for a single escape.
    ASSERT_EQ(s.Played(kSmallText).size(), 1u);
    EXPECT_EQ(TextShown(), "+1");
    auto at = [&](const char* list) {
        for (const auto& e : s.events())
            if (e["event"] == "feedback" && e["list"] == list)
                return rb::Vector3{e["position"][0], e["position"][1], e["position"][2]};
        return rb::Vector3{1e6f, 1e6f, 1e6f};
    };
    const rb::Vector3 ballAt = s.Get<BasketBallBrain>("Ball")->transform().position();
    EXPECT_LT(rb::Vector3::Distance(at(kSmallText), ballAt + InteractivityManager::im->spawnOffset), 0.01f)
        << "\"+1\" shows at the ball";
    EXPECT_LT(rb::Vector3::Distance(at(kEscape), solo->transform().position()), 0.01f);
    EXPECT_GT(rb::Vector3::Distance(ballAt, solo->transform().position()), 1.0f);
    s.Seconds(2.0);
    EXPECT_EQ(s.Played(kEscape).size(), 1u);
    EXPECT_TRUE(s.Played(kBigText).empty());
    EXPECT_TRUE(s.Shown("GameLost").empty()) << "the ball got away";
    // The fallen defender: dropped into its ragdoll and knocked down once the ball was past it.
    EXPECT_EQ(s.Triggers("ChaserSolo", "Die").size(), 1u);
}

TEST(Chase, TwoEscapesWithinAMomentAddTheBigText) {
    Session s(kChaseScene, kJukePair);
    ASSERT_TRUE(s.ok()) << s.error();
    s.Seconds(9.0);
    const auto escapes = s.Played(kEscape);
    ASSERT_EQ(escapes.size(), 3u) << "the lone chaser, then both of the pair";
    EXPECT_GT(escapes[1] - escapes[0], 1.0);
    EXPECT_LT(escapes[2] - escapes[1], 0.15);
    EXPECT_EQ(s.Played(kSmallText).size(), 3u);
    const auto big = s.Played(kBigText);
    ASSERT_EQ(big.size(), 1u) << "only the second of two quick escapes shows it";
    EXPECT_DOUBLE_EQ(big[0], escapes[2]);
    EXPECT_TRUE(s.Shown("GameLost").empty());
}

TEST(Chase, ACarelessRunIsCaughtCarriedIntoAHandAndLost) {
    Session s(kChaseScene, "1.0 tap StartButton\n1.1 press 270 300\n6.5 tap ContinueButton\n");
    ASSERT_TRUE(s.ok()) << s.error();
    auto* solo = s.Get<AIChaser_Brain>("ChaserSolo");
    auto* ball = s.Get<BasketBallBrain>("Ball");
    ASSERT_TRUE(solo && ball);
    ASSERT_TRUE(s.Until([&] { return solo->ballAcquiured; }, 6.0));
    const double caught = s.time();
    EXPECT_GT(caught, 1.0) << "after the first second";
    EXPECT_EQ(s.Logged("Ball Captured").size(), 1u);
    ASSERT_EQ(s.Shown("GameLost").size(), 1u) << "the level-lost screen comes with the catch";
    EXPECT_TRUE(ball->isDead());
    rb::Transform* hand = ball->transform().parent();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand == &solo->LeftHandPos->transform() || hand == &solo->RightHandPos->transform());
    // The carry: on its way for a second of game time, then in the hand.
    s.Seconds(0.9);
    EXPECT_GT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-4f);
    s.Seconds(0.15);
    EXPECT_LT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-4f);
    // Continue on the level-lost screen plays the level again.
    s.Seconds(4.5);
    int loads = 0;
    for (const auto& e : s.events()) loads += e["event"] == "scene_loaded" ? 1 : 0;
    EXPECT_EQ(loads, 2);
}

TEST(Chase, ATeammateShieldsTheBallOnceAndDiesInItsPlace) {
    Session s(kChaseScene, kWithTeammate);
    ASSERT_TRUE(s.ok()) << s.error();
    auto* ball = s.Get<BasketBallBrain>("Ball");
    auto* mate = s.Get<PlayerStackBrain>("Teammate");
    auto* shielded = s.Get<AIChaser_Brain>("ChaserShielded");
    auto* last = s.Get<AIChaser_Brain>("ChaserLast");
    ASSERT_TRUE(ball && mate && shielded && last);
    ASSERT_TRUE(s.Until([&] { return ball->HasStack; }, 14.0)) << "the teammate is picked up";
    EXPECT_EQ(s.Played("FXManager.FB_StackPickUp").size(), 1u);
    ASSERT_TRUE(s.Until([&] { return mate->isDead; }, 8.0));
    // The chaser met the ball while the teammate dribbled it: the teammate died instead.
    EXPECT_TRUE(shielded->InactiveAI);
    EXPECT_FALSE(shielded->ballAcquiured) << "the ball never died at this chaser";
    EXPECT_EQ(mate->gameObject().tag, "Dead");
    EXPECT_FALSE(ball->HasStack);
    EXPECT_EQ(ball->ActiveState, BasketBallStates::NormalMode);
    EXPECT_FALSE(ball->isDead());
    EXPECT_TRUE(s.Shown("GameLost").empty());
    // Once: the next chaser, more than a second later, takes the ball.
    ASSERT_TRUE(s.Until([&] { return last->ballAcquiured; }, 8.0));
    EXPECT_EQ(s.Shown("GameLost").size(), 1u);
    EXPECT_TRUE(ball->isDead());
}

// In the levels: the built-in player escapes every chaser of levels 2 to 12 and wins each at the
// first try; on levels 2 to 6 a player who holds all the way and never steers is caught (on the
// later ones a block, the water or a teammate's shield comes before the first defender).
TEST(Chase, TheBuiltInPlayerEscapesTheChasersOfEveryLevelAndACarelessOneIsCaught) {
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        {
            Session s(level, "", true);
            ASSERT_TRUE(s.ok()) << s.error();
            ASSERT_TRUE(s.Until(
                [&] { return !s.Shown("GameCompleted").empty() || !s.Shown("GameLost").empty(); }, 90.0));
            EXPECT_TRUE(s.Shown("GameLost").empty()) << "lost at " << s.time() << " s";
            EXPECT_FALSE(s.Played(kEscape).empty()) << "it met chasers and got away";
        }
        if (level <= 6) {
            Session s(level, "1.0 tap StartButton\n1.1 press 270 300\n");
            ASSERT_TRUE(s.ok()) << s.error();
            ASSERT_TRUE(s.Until([&] { return !s.Shown("GameLost").empty(); }, 90.0));
            EXPECT_EQ(s.Logged("Ball Captured").size() + s.Logged("Ball Discarded").size(), 1u)
                << "a chaser took the ball";
        }
    }
}

}  // namespace
