// A chaser's rules on small real scenes (the shipped chaser and ball templates on a floor, real
// physics and sensors, the ball driven by an input script): the reach of its hands, the carry,
// the meeting that comes too late, the single dive, the death kick, the escape check around the
// deactivation, when the sensors are re-tested, and no chasing from behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/sensors/RangeSensor.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/chasers/AIChaser_Movement.h"
#include "game/chasers/AIChaser_Sensors.h"
#include "game/flow/GameManager.h"
#include "tests/game/ChaserSession.h"

namespace {

using chasertest::Session;
using namespace game;

// A floor with the effects, the texts and the screens of a level, the ball at z = 0, and the
// chasers given (template placements).
std::string Scene(const std::string& chasers) {
    return R"([
      {"template": "templates/game_manager.json"},
      {"name": "Level", "components": [{"type": "Level"}, {"type": "SetPhysicsLayersMatrix"},
                                       {"type": "PhysicsSettings", "gravity": [0, -25, 0]}],
       "children": [{"name": "Floor", "position": [0, -0.5, 30], "scale": [12, 1, 100],
                     "components": [{"type": "BoxCollider"}]}]},
      {"name": "Rig", "template": "templates/level_rig.json",
       "overrides": {"CameraRig": {"VirtualCamera": {"follow": "Ball"}}}},
      {"name": "GroundPoint"},
      {"name": "Ball", "template": "templates/ball.json", "position": [0, 1.2, 0],
       "overrides": {".": {"BB_GroundDetection": {"GroundPoint": "GroundPoint"}}}},
      {"name": "Refs", "components": [{"type": "ReferenceManager", "Player_BasketBallBrain": "Ball"}]})" +
           chasers + "]";
}
// A chaser placement; `overrides` is the body of the placement's "overrides" object.
std::string Chaser(const std::string& name, float x, float z, const std::string& overrides = "",
                   const std::string& extra = "") {
    return R"(, {"name": ")" + name + R"(", "template": "templates/chaser.json", "position": [)" +
           std::to_string(x) + ", 0.9, " + std::to_string(z) + "]" + extra + R"(, "overrides": {)" +
           overrides + "}}";
}
const std::string kNoChase = R"("ChaseSensor": {"RangeSensor": {"enabled": false}})";
// Hold from the second frame on (see Started).
const std::string kHold = "0.01 press 270 300\n";

// A session of a scene that plays at once: the level counts as started from the end of its first
// frame (a press made in it drives nothing), though the menu still shows at 0.5 s.
struct Started : Session {
    Started(const std::string& objects, const std::string& input) : Session(objects, input) {
        if (GameManager* gm = GameManager::GameManagerInstance.Get()) gm->StartGame();
    }
};

struct Parts {
    BasketBallBrain* ball;
    AIChaser_Brain* brain;
    rb::Rigidbody* body;
};
Parts Find(Session& s, const char* chaser = "C") {
    Parts p{s.Get<BasketBallBrain>("Ball"), s.Get<AIChaser_Brain>(chaser), nullptr};
    if (p.brain) p.body = p.brain->GetComponent<rb::Rigidbody>();
    return p;
}

TEST(ChaserMeeting, TheReachOfTheHandsDecidesBetweenCatchAndThrow) {
    // The chaser faces +z unturned, so its hands are mirror images across x = 0 and a ball on
    // that plane is exactly as far from both.
    enum Reach { Exact, JustShort, Far };
    const struct {
        const char* what;
        float x;      // the ball's sideways place
        Reach reach;  // MinDistanceToGrab against the nearer hand's distance
        BasketBallCollisionType answer;
        const char* hand;
    } cases[] = {
        {"both hands exactly at reach: a catch", 0.0f, Exact, BasketBallCollisionType::Capture, "HandL"},
        {"both hands a hair out of reach: a throw", 0.0f, JustShort, BasketBallCollisionType::thrown,
         nullptr},
        {"equal distances: the left hand", 0.0f, Far, BasketBallCollisionType::Capture, "HandL"},
        {"nearer the right hand", 0.2f, Far, BasketBallCollisionType::Capture, "HandR"},
        {"nearer the left hand", -0.2f, Far, BasketBallCollisionType::Capture, "HandL"},
        {"only the nearer hand in reach", 0.2f, Exact, BasketBallCollisionType::Capture, "HandR"},
        {"the nearer hand a hair out of reach", 0.2f, JustShort, BasketBallCollisionType::thrown, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(Scene(Chaser("C", 0, 10, kNoChase, R"(, "rotation": [0, 0, 0])")), "");
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        ASSERT_TRUE(ball && brain);
        rb::Transform& b = ball->transform();
        const rb::Vector3 left = brain->LeftHandPos->transform().position();
        const rb::Vector3 right = brain->RightHandPos->transform().position();
        b.SetPosition({c.x, left.y, left.z - 0.6f});
        const float dL = rb::Vector3::Distance(b.position(), left),
                    dR = rb::Vector3::Distance(b.position(), right);
        if (c.x == 0.0f) {
            ASSERT_EQ(dL, dR);
        }
        const float nearer = std::min(dL, dR);
        brain->MinDistanceToGrab = c.reach == Exact       ? nearer
                                   : c.reach == JustShort ? std::nextafter(nearer, 0.0f)
                                                          : 10.0f;
        EXPECT_EQ(brain->BasketBallCollision(b, ball), c.answer);
        EXPECT_TRUE(brain->ballAcquiured) << "met, whatever the answer";
        EXPECT_EQ(brain->CurrentAcquiredBall.Get(), &b.gameObject());
        if (c.hand) {
            EXPECT_EQ(b.parent() ? b.parent()->gameObject().name : "(none)", c.hand);
        } else {
            EXPECT_EQ(b.parent(), nullptr) << "a throw leaves the ball where it is";
        }
    }
}

// Runs the ball into a chaser at z = 14 after the first second; returns the game time of the
// meeting, or a negative time.
double MeetTheChaser(Session& s, double dt = 1.0 / 60.0) {
    AIChaser_Brain* brain = s.Get<AIChaser_Brain>("C");
    if (!brain || !s.Until([&] { return brain->ballAcquiured; }, 6.0, dt)) return -1;
    return s.time();
}

TEST(ChaserMeeting, TheCarryTakesOneSecondOfGameTimeAndEndsInTheHand) {
    for (const double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 45.0}) {
        SCOPED_TRACE("frame time " + std::to_string(dt));
        Started s(Scene(Chaser("C", 0, 14)), kHold);
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        const double met = MeetTheChaser(s, dt);
        ASSERT_GT(met, 1.0) << "met after the first second";
        ASSERT_EQ(s.Logged("Ball Captured").size(), 1u);
        rb::Transform* hand = ball->transform().parent();
        ASSERT_NE(hand, nullptr);
        const float start = rb::Vector3::Distance(brain->acquiredBallPos, hand->position());
        EXPECT_GT(start, 0.1f) << "a real way to go";
        // One frame short of a second: still on the way, at the fraction the time says.
        const int frames = static_cast<int>(std::lround(1.0 / dt));
        for (int i = 1; i < frames; ++i) s.world().Frame(dt);
        const float left = rb::Vector3::Distance(ball->transform().position(), hand->position());
        EXPECT_GT(left, 0.0f);
        EXPECT_LT(left, 0.25f * start) << "nearly there";
        s.world().Frame(dt);
        EXPECT_NEAR(s.time() - met, 1.0, 1e-6);
        EXPECT_LT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-5f);
        // It stays in the hand, a kinematic body, while the defender falls.
        s.Seconds(1.5, dt);
        EXPECT_EQ(ball->transform().parent(), hand);
        EXPECT_LT(rb::Vector3::Distance(ball->transform().position(), hand->position()), 1e-4f);
        EXPECT_TRUE(ball->GetComponent<rb::Rigidbody>()->isKinematic());
    }
}

TEST(ChaserMeeting, ASecondMeetingAnswersUnknownAndStartsNoSecondCarry) {
    Started s(Scene(Chaser("C", 0, 14)), kHold);
    ASSERT_TRUE(s.ok()) << s.error();
    auto [ball, brain, body] = Find(s);
    ASSERT_GT(MeetTheChaser(s), 1.0);
    s.Seconds(1.2);
    rb::Transform* hand = ball->transform().parent();
    ASSERT_NE(hand, nullptr);
    ball->transform().SetPosition(hand->position() + rb::Vector3{0, 0, -2});
    const rb::Vector3 inHand = ball->transform().localPosition();
    const rb::Vector3 before = brain->acquiredBallPos;
    EXPECT_EQ(brain->BasketBallCollision(ball->transform(), ball), BasketBallCollisionType::unknown);
    EXPECT_EQ(brain->acquiredBallPos, before) << "nothing changes";
    s.Seconds(1.2);
    EXPECT_EQ(ball->transform().parent(), hand);
    EXPECT_LT(rb::Vector3::Distance(ball->transform().localPosition(), inHand), 1e-4f)
        << "no carry pulls it back";
}

TEST(ChaserMeeting, AMeetingWithinTheEscapeCheckLeavesNoEscape) {
    // The ball left the escape zone (the check is pending) and meets the chaser before the check
    // runs out: met is met, for a throw as for a catch.
    for (const bool thrown : {true, false}) {
        SCOPED_TRACE(thrown ? "thrown" : "caught");
        Started s(
            Scene(Chaser("C", 0, 14, thrown ? R"("." : {"AIChaser_Brain": {"MinDistanceToGrab": 0}})" : "")),
            kHold);
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        ASSERT_TRUE(s.Until([&] { return brain->Dived; }, 6.0));
        brain->BallOutofRange();
        const double checked = s.time();
        ASSERT_TRUE(s.Until([&] { return brain->ballAcquiured; }, 0.19));
        EXPECT_LT(s.time() - checked, 0.2);
        EXPECT_EQ(s.Logged(thrown ? "Ball Discarded" : "Ball Captured").size(), 1u);
        s.Seconds(0.5);
        EXPECT_TRUE(s.Played("FXManager.FB_AIEscape").empty());
        EXPECT_FALSE(brain->GetComponent<AIChaser_Animation>()->escaped);
    }
}

TEST(ChaserDive, ADiveHappensOnce) {
    Started s(Scene(Chaser("C", 0, 14)), kHold);
    ASSERT_TRUE(s.ok()) << s.error();
    auto [ball, brain, body] = Find(s);
    ASSERT_TRUE(s.Until([&] { return brain->Dived; }, 6.0));
    const double dived = s.time();
    ASSERT_EQ(s.Triggers("C", "Dive").size(), 1u);
    EXPECT_GT(body->velocity().y, 0.5f * brain->JumpForce) << "the kick up";
    EXPECT_FALSE(brain->aicm->doFollow);
    EXPECT_FALSE(brain->aicm->FollowTarget);
    // The escape zone stays where the dive began.
    rb::Transform& zone = brain->ais->rs_Interactivity->transform();
    const rb::Vector3 zoneAtDive = zone.position(), chaserAtDive = brain->transform().position();
    EXPECT_EQ(zone.parent(), nullptr);
    const rb::Vector3 v = body->velocity();
    brain->JumpTowardsTarget();
    EXPECT_EQ(body->velocity(), v) << "no second kick";
    EXPECT_EQ(s.Triggers("C", "Dive").size(), 1u) << "no second \"Dive\"";
    double inactive = -1;
    s.Until(
        [&] {
            if (brain->InactiveAI && inactive < 0) inactive = s.time();
            return s.time() > dived + 1.2;
        },
        2.0);
    EXPECT_EQ(zone.position(), zoneAtDive);
    EXPECT_GT(rb::Vector3::Distance(brain->transform().position(), chaserAtDive), 0.1f)
        << "while the chaser flew";
    // Inactive by the contact or half a second after the dive, and the ragdoll dropped once,
    // unless the dive caught the ball: a defender holding it stays on its feet.
    EXPECT_GT(inactive, 0.0);
    EXPECT_LE(inactive, dived + 0.5 + 1e-6);
    EXPECT_EQ(s.Times("ragdoll", [](const nlohmann::json& e) { return e["object"] == "Model"; }).size(),
              brain->holdsBall() ? 0u : 1u);
}

TEST(ChaserDeath, EveryKillKicksButTheDefenderDiesOnce) {
    Session s(Scene(Chaser("C", 0, 10, kNoChase)), "");
    ASSERT_TRUE(s.ok()) << s.error();
    auto [ball, brain, body] = Find(s);
    s.Seconds(0.5);
    for (int kill = 1; kill <= 2; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const rb::Vector3 v = body->velocity();
        brain->KillAI();
        const rb::Vector3 kick = body->velocity() - v;
        EXPECT_NEAR(kick.x, brain->DieForce.x, 1e-4f);
        EXPECT_NEAR(kick.y, brain->DieForce.y, 1e-4f);
        EXPECT_NEAR(kick.z, brain->DieForce.z, 1e-4f);
        EXPECT_EQ(s.Triggers("C", "Die").size(), 1u);
        EXPECT_TRUE(brain->aicAnim->isDead);
        s.world().Frame(1.0 / 60.0);
        EXPECT_TRUE(brain->InactiveAI) << "inactive on the next frame";
    }
    EXPECT_EQ(s.Times("ragdoll", [](const nlohmann::json&) { return true; }).size(), 1u);
}

TEST(ChaserEscape, ACheckStartedBeforeTheDeactivationStillCounts) {
    const struct {
        double after;  // seconds after the dive when the check starts
        int escapes;
    } cases[] = {{0.1, 1}, {0.45, 1}, {0.55, 0}, {1.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("check started " + std::to_string(c.after) + " s after the dive");
        Session s(Scene(Chaser("C", 0, 10, kNoChase)), "");
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        int raised = 0;
        const int token = AIChaser_Animation::SubscribeEscape([&] { ++raised; });
        s.Seconds(0.5);
        brain->JumpTowardsTarget();
        const double dived = s.time();
        s.Seconds(c.after);
        const bool inactiveAtStart = brain->InactiveAI;
        brain->BallOutofRange();
        s.Seconds(0.3);
        AIChaser_Animation::UnsubscribeEscape(token);
        EXPECT_EQ(inactiveAtStart, c.after > 0.5);
        EXPECT_EQ(raised, c.escapes);
        const auto fx = s.Played("FXManager.FB_AIEscape");
        ASSERT_EQ(static_cast<int>(fx.size()), c.escapes);
        EXPECT_EQ(static_cast<int>(s.Played("InteractivityManager.FB_SmallTextSpawn").size()), c.escapes);
        if (c.escapes == 1) {
            EXPECT_NEAR(fx[0] - dived, c.after + 0.2, 0.02) << "0.2 s after the check started";
            // Rewarded once: a second reward is no reward.
            brain->aicAnim->EscapedAIDive();
            EXPECT_EQ(s.Played("FXManager.FB_AIEscape").size(), 1u);
        }
    }
}

TEST(ChaserSensors, TheDiveAndEscapeSensorsAreTestedOnlyWhileChasing) {
    // Before the chase: the ball is in the dive sensor's range, but nobody tests it.
    {
        Session s(
            Scene(Chaser("C", 0, 4, kNoChase + R"(, "DiveSensor": {"RangeSensor": {"sensorRange": 20}})")),
            "");
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        s.Seconds(1.5);
        EXPECT_FALSE(brain->Dived);
        EXPECT_TRUE(brain->ais->rs_Dive->detectedObjects().empty());
        EXPECT_TRUE(brain->ais->rs_Interactivity->detectedObjects().empty());
        brain->ais->rs_Chase->SetEnabled(true);
        ASSERT_TRUE(s.Until([&] { return brain->Dived; }, 0.2)) << "chasing, it dives at once";
        EXPECT_TRUE(brain->ais->TargetDetected);
    }
    // After: a chaser the ball touched in the first second (harmless, and inactive for good).
    {
        Session s(Scene(Chaser("C", 0, 2.2f, R"("DiveSensor": {"RangeSensor": {"sensorRange": 0}})")), "");
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        ASSERT_TRUE(s.Until([&] { return brain->InactiveAI; }, 1.0));
        EXPECT_TRUE(brain->ais->TargetDetected);
        EXPECT_FALSE(ball->isDead()) << "within the first second";
        brain->ais->rs_Dive->sensorRange = 20.0f;
        s.Seconds(1.0);
        EXPECT_FALSE(brain->Dived);
        EXPECT_TRUE(brain->ais->rs_Dive->detectedObjects().empty());
        // Out of its sight and back: the fallen chaser starts no new run.
        const rb::Vector3 near = ball->transform().position();
        ball->transform().SetPosition(near + rb::Vector3{0, 0, 40});
        s.Seconds(0.1);
        ball->transform().SetPosition(near);
        s.Seconds(0.2);
        EXPECT_EQ(s.Triggers("C", "Move").size(), 1u);
        EXPECT_FALSE(brain->aicm->doFollow);
    }
}

TEST(ChaserMovement, APassedBallIsFacedButFollowedOnlyWhenAllowed) {
    for (const bool dontFollowIfBehind : {true, false}) {
        SCOPED_TRACE(dontFollowIfBehind ? "dontFollowIfBehind" : "follows both ways");
        Started s(Scene(Chaser("C", 2.4f, 9,
                               R"(".": {"AIChaser_Movement": {"FolllowSpeed": 0.4, "dontFollowIfBehind": )" +
                                   std::string(dontFollowIfBehind ? "true" : "false") +
                                   R"(}}, "DiveSensor": {"RangeSensor": {"sensorRange": 0}})")),
                  kHold);
        ASSERT_TRUE(s.ok()) << s.error();
        auto [ball, brain, body] = Find(s);
        rb::Transform& c = brain->transform();
        ASSERT_TRUE(s.Until([&] { return ball->transform().position().z > c.position().z + 1.5f; }, 5.0));
        ASSERT_FALSE(brain->InactiveAI) << "the ball went by";
        const float z = c.position().z;
        s.Seconds(0.5);
        rb::Vector3 toBall = ball->transform().position() - c.position();
        toBall.y = 0;
        EXPECT_GT(rb::Vector3::Dot(c.forward(), toBall.Normalized()), 0.99f) << "it keeps facing the ball";
        if (dontFollowIfBehind)
            EXPECT_NEAR(c.position().z, z, 1e-4f) << "it stands";
        else
            EXPECT_GT(c.position().z, z + 0.3f) << "it follows";
    }
}

}  // namespace
