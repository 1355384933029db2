// The ball's rules played on small real scenes: the shipped ball template on a floor, with the
// pieces a rule needs (an obstacle, an end trigger, a trigger to pass through, the level rig), real
// physics and held input, read back from the objects and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/feedback/FloatingTextFeedback.h"
#include "engine/motion/CharacterMovement.h"
#include "engine/physics/BoxCollider.h"
#include "game/ball/BB_rigidbodyFly.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/effects/InteractivityManager.h"
#include "game/level/Obstacle_Multi.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "game/movement/Wex_GroundDetection.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

namespace fs = std::filesystem;
using namespace game;
using playtest::Content;
using playtest::PlayRun;

// A content folder holding the shipped templates and one scene made of the given objects.
class SceneDir {
  public:
    explicit SceneDir(const std::string& objects) {
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("rebound-rules-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(playtest::ContentDir() / "templates", dir / "templates");
        std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/rules.json"]})";
        std::ofstream(dir / "scenes/rules.json") << R"({"objects": [
            {"name": "Settings", "components": [{"type": "PhysicsSettings", "gravity": [0, -25, 0]}]},
            {"name": "Floor", "position": [0, -0.5, 50], "scale": [6, 1, 120], "components": [{"type": "BoxCollider"}]})"
                                                 << (objects.empty() ? "" : ",\n") << objects << "]}";
    }
    ~SceneDir() { fs::remove_all(dir); }
    fs::path dir;
};

const char* const kBall = R"({"name": "Ball", "template": "templates/ball.json"})";

// One scene, one run: the ball's parts at hand.
struct Rules {
    SceneDir scene;
    Content content;
    PlayRun run;
    BasketBallBrain* brain;
    BB_rigidbodyJump* jump;
    BB_rigidbodyFly* fly;
    Wex_GroundDetection* gd;
    rb::Rigidbody* body;

    explicit Rules(const std::string& objects, const std::string& script = "")
        : scene(objects), content(scene.dir), run(content, 0) {
        if (!script.empty()) run.Script(script);
        run.Frames(1);
        brain = run.Brain();
        jump = run.world().FindObjectOfType<BB_rigidbodyJump>();
        fly = run.world().FindObjectOfType<BB_rigidbodyFly>();
        gd = jump ? jump->gd.Get() : nullptr;
        body = run.Body();
    }
    bool Ok() const { return brain && jump && fly && gd && body; }
    // The highest point of the ball over a time.
    float Apex(double seconds) {
        float top = -1e9f;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            run.Frames(1);
            top = std::max(top, body->transform().position().y);
        }
        return top;
    }
    bool UntilGrounded() {
        return run.Until([&] { return gd->isGrounded(); }, 3.0);
    }
    // A second of free bounces, then at the next grounding picked up by a teammate.
    bool PickedOnTheGround() {
        run.For(1.0);
        if (!UntilGrounded()) return false;
        brain->HasStack = true;
        brain->SetState(BasketBallStates::StackPicked);
        return true;
    }
};

// The contact shadow lies on the ground under the ball, whatever its height, also driven on.
TEST(BallRules, TheShadowLiesOnTheGroundUnderTheBall) {
    Rules r(kBall, "0.1 press 270 300\n");
    ASSERT_TRUE(r.Ok());
    rb::GameObject* shadow = nullptr;
    for (const auto& o : r.run.world().objects())
        if (o->name == "Shadow" && o->transform().IsChildOf(r.body->transform())) shadow = o.get();
    ASSERT_NE(shadow, nullptr) << "the ball template carries its shadow";
    float lowest = 1e9f, highest = -1e9f, ballHighest = -1e9f;
    for (int i = 0; i < 120; ++i) {
        r.run.Frames(1);
        const rb::Vector3 s = shadow->transform().position(), b = r.body->transform().position();
        lowest = std::min(lowest, s.y);
        highest = std::max(highest, s.y);
        ballHighest = std::max(ballHighest, b.y);
        EXPECT_NEAR(s.z, b.z, 0.3f) << "under the ball";
    }
    EXPECT_GT(ballHighest, 2.0f) << "the ball bounced";
    EXPECT_NEAR(lowest, 0.015f, 0.02f) << "on the floor";
    EXPECT_NEAR(highest, 0.015f, 0.02f) << "and it stays there";
}

// Dribbled, the ball bounces lower: the limiter is armed by SetState(StackPicked), comes on at the
// next grounding (not inside the call, even for a grounded ball) and its collider caps the bounce.
TEST(BallRules, TheBounceLimiterComesOnAtTheNextGroundingAndLimitsTheBounce) {
    Rules r(kBall);
    ASSERT_TRUE(r.Ok());
    r.run.For(1.0);
    const float free = r.Apex(1.6);
    EXPECT_GT(free, 2.0f) << "a free bounce";
    ASSERT_TRUE(r.UntilGrounded());
    r.brain->HasStack = true;
    r.brain->SetState(BasketBallStates::StackPicked);
    ASSERT_TRUE(r.jump->BounceLimiter);
    EXPECT_FALSE(r.jump->BounceLimiter->activeSelf()) << "not on at once";
    EXPECT_FALSE(r.jump->isPicked);
    r.run.Frames(1);
    EXPECT_TRUE(r.jump->BounceLimiter->activeSelf()) << "on at the next grounding";
    EXPECT_TRUE(r.jump->isPicked);
    r.run.For(0.5);
    const float dribbled = r.Apex(1.6);
    EXPECT_LT(dribbled, free - 0.6f) << "the limiter caps the bounce";
    // The ball's top meets the limiter's underside.
    const auto* ceiling = r.jump->BounceLimiter->GetComponent<rb::BoxCollider>();
    ASSERT_NE(ceiling, nullptr);
    const float underside = r.jump->BounceLimiter->transform().position().y -
                            0.5f * ceiling->size->y * r.jump->BounceLimiter->transform().lossyScale().y;
    EXPECT_NEAR(dribbled, underside - 0.5f, 0.05f);
    EXPECT_GT(dribbled, 0.9f) << "and the ball still bounces";
}

// Long in the air, a picked ball's limiter goes off until it lands: one wait for the landing, however
// long the fall (a wait started every frame piled up until the ball came down).
TEST(BallRules, ALongFallWaitsForTheLandingOnce) {
    Rules r(kBall);
    ASSERT_TRUE(r.Ok());
    ASSERT_TRUE(r.PickedOnTheGround());
    r.run.Frames(1);
    ASSERT_TRUE(r.jump->isPicked);
    r.brain->SetState(BasketBallStates::NormalMode);
    r.run.Frames(1);
    const std::size_t before = r.run.world().routines().Count();
    const rb::Vector3 at = r.body->transform().position();
    r.body->transform().SetPosition({at.x, at.y + 60.0f, at.z});
    r.body->SetVelocity({0, 0, 0});
    std::size_t most = 0;
    double airborne = 0;
    for (int f = 0; f < 4 * 60 && (f < 10 || !r.gd->isGrounded()); ++f) {
        r.run.Frames(1);
        airborne += r.run.frame();
        most = std::max(most, r.run.world().routines().Count());
    }
    EXPECT_GT(airborne, 1.5) << "a fall long enough to switch the limiter off";
    EXPECT_LE(most, before + 1) << before;
}

// A flight started on a grounded ball launches at the next ground test, not inside FlyBall; from
// StackPicked it ends in NormalMode; and the fall's drag fades out at 20 a second.
TEST(BallRules, AFlightLaunchesAtTheNextTestFadesItsDragAndEndsInNormalMode) {
    Rules r(kBall);
    ASSERT_TRUE(r.Ok());
    ASSERT_TRUE(r.PickedOnTheGround());
    const float vy = r.body->velocity().y;
    r.fly->FlyBall();
    EXPECT_EQ(r.run.Count("flight", "phase", "launch"), 0) << "not launched inside the call";
    EXPECT_FLOAT_EQ(r.body->velocity().y, vy);
    EXPECT_EQ(r.run.Count("log", "text", "fly jump"), 1);
    r.run.Frames(1);
    EXPECT_EQ(r.run.Count("flight", "phase", "launch"), 1) << "launched at the next test";
    ASSERT_TRUE(r.run.Until([&] { return r.run.Count("flight", "phase", "fall") > 0; }, 5.0));
    const float flyDrag = r.fly->flyDrag;
    ASSERT_GT(flyDrag, 0.5f);
    // 20 a second from flyDrag: gone after flyDrag / 20 s (and a frame).
    r.run.For(flyDrag / 20.0 + 2.0 / 60.0);
    if (r.run.Count("flight", "phase", "end") == 0) {
        EXPECT_EQ(r.body->drag(), 0.0f) << "the drag has faded out";
    }
    ASSERT_TRUE(r.run.Until([&] { return r.run.Count("flight", "phase", "end") > 0; }, 5.0));
    EXPECT_EQ(r.brain->ActiveState, BasketBallStates::NormalMode) << "back to normal play";
    EXPECT_FALSE(r.brain->HasStack);
    EXPECT_EQ(r.brain->pmc->ActiveState, BasketBallStates::NormalMode);
    EXPECT_FALSE(r.brain->pmc->ForceMove);
}

// Captured, the ball hangs where the chaser holds it and its own collider is off: carried through
// the end trigger it sets nothing off.
TEST(BallRules, ACapturedBallHangsAndSetsOffNoTrigger) {
    Rules r(std::string(kBall) + R"(,
        {"name": "End", "tag": "EndTrigger", "position": [0, 1.5, 6],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 1]},
                        {"type": "LevelEndTrigger", "LevelCompletedFeedback": [{"type": "Sound", "sound": "win"}]}]})");
    ASSERT_TRUE(r.Ok());
    r.run.For(0.6);
    r.jump->BallCaptured();
    EXPECT_EQ(r.run.Count("log", "text", "Ball Captured"), 1);
    const rb::Vector3 held = r.body->transform().position();
    r.run.For(0.5);
    EXPECT_NEAR(r.body->transform().position().y, held.y, 1e-3f) << "kinematic: it does not fall";
    for (int i = 1; i <= 60; ++i) {
        r.body->MovePosition(held + rb::Vector3{0, 0, 0.2f * static_cast<float>(i)});
        r.run.Frames(1);
    }
    EXPECT_GT(r.body->transform().position().z, 10.0f) << "carried past the trigger";
    EXPECT_EQ(r.run.Count("sound", "name", "win"), 0) << "a carried ball sets off no trigger";
    EXPECT_FALSE(r.brain->pmc->ForceMove);
}

// The freeze of a controlled trampoline jump: kinematic once airborne, released at once; also from
// the public freeze entry.
TEST(BallRules, TheTrampolineFreezeHoldsTheBallOnceAirborneAndReleasesIt) {
    for (const bool fromPeek : {false, true}) {
        Rules r(kBall);
        ASSERT_TRUE(r.Ok());
        r.run.For(1.0);
        ASSERT_TRUE(r.UntilGrounded());
        if (fromPeek)
            r.jump->FreezeBallFromPeek(true);
        else
            r.brain->SetTrampolineState(false);
        EXPECT_TRUE(r.jump->BallFrozen);
        EXPECT_FALSE(r.body->isKinematic()) << "not while it is on the ground";
        ASSERT_TRUE(r.run.Until([&] { return r.body->isKinematic(); }, 1.0)) << "frozen once airborne";
        EXPECT_GT(r.gd->TimeSinceGrounded, 0.05f);
        const float y = r.body->transform().position().y;
        r.run.For(0.5);
        EXPECT_NEAR(r.body->transform().position().y, y, 1e-3f) << "it hangs";
        if (fromPeek)
            r.jump->FreezeBallFromPeek(false);
        else
            r.brain->SetTrampolineState(true);
        r.run.Frames(1);
        EXPECT_FALSE(r.body->isKinematic());
        EXPECT_FALSE(r.jump->BallFrozen);
        r.run.For(0.3);
        EXPECT_LT(r.body->transform().position().y, y - 0.1f) << "released, it falls";
    }
}

// A push obstacle kicks the ball back through its centre, by the contact distance times PushForce,
// with the grounding suspended for 0.1 s; a kill obstacle ends driving and steering for good.
TEST(BallRules, ObstaclesPushTheBallBackOrEndItsDrive) {
    const char* wall = R"(,
        {"name": "Wall", "tag": "Obstacle", "position": [0, 2, 8], "scale": [6, 4, 1],
         "components": [{"type": "BoxCollider"}, {"type": "Obstacle_Damager", "ObstacleDamageType": "%s",
                         "PushForce": 8}]})";
    char push[512], kill[512];
    std::snprintf(push, sizeof push, wall, "push");
    std::snprintf(kill, sizeof kill, wall, "kill");
    {
        Rules r(std::string(kBall) + push, "0.1 press 270 300\n");
        ASSERT_TRUE(r.Ok());
        rb::CharacterMovement* movement = r.brain->pmc->characterMovement();
        ASSERT_NE(movement, nullptr);
        ASSERT_TRUE(r.run.Until([&] { return r.body->velocity().z < -1.0f; }, 4.0)) << "kicked back";
        EXPECT_TRUE(movement->groundingPaused()) << "the grounding is suspended for the kick";
        // The contact is at the ball's front, 0.5 from its centre: 0.5 x 8 back.
        EXPECT_NEAR(r.body->velocity().z, -4.0f, 1.0f);
        r.run.For(0.12);
        EXPECT_FALSE(movement->groundingPaused()) << "for 0.1 s only";
        EXPECT_TRUE(r.brain->pmc->canMove) << "a push is no death";
    }
    {
        Rules r(std::string(kBall) + kill, "0.1 press 270 300\n");
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(r.run.Until([&] { return r.run.Count("log", "text", "Ball Discarded") > 0; }, 4.0));
        EXPECT_FALSE(r.brain->pmc->canMove);
        EXPECT_FALSE(r.brain->psm->AllowMovement);
        r.run.For(3.0);  // still held
        EXPECT_LT(r.body->velocity().z, 1.0f) << "a dead ball is driven no more";
    }
}

// Let go at full speed, the ball slows by the kit's braking over about a bounce, not at once.
TEST(BallRules, LettingGoSlowsTheBallOverAboutABounce) {
    Rules r(kBall, "0.1 press 270 300\n3.0 release\n");
    ASSERT_TRUE(r.Ok());
    r.run.Until([&] { return r.run.Now() >= 3.0; }, 4.0);
    const float speed = r.body->velocity().z;
    ASSERT_NEAR(speed, r.brain->pmc->n_Speed, 0.2f) << "at full speed when let go";
    const float from = r.body->transform().position().z;
    const double released = r.run.Now();
    ASSERT_TRUE(r.run.Until([&] { return r.body->velocity().z < 0.05f; }, 3.0));
    const double slowing = r.run.Now() - released;
    const float distance = r.body->transform().position().z - from;
    const double bounce = 2.0 * r.jump->Jumpvelocity / 25.0;  // up and down again under gravity 25
    EXPECT_GT(slowing, 0.6 * bounce) << "it slows over about a bounce";
    EXPECT_LT(slowing, 1.5 * bounce);
    EXPECT_GT(distance, 1.5f);
    EXPECT_LT(distance, 4.0f);
}

// A fall into the water: the lost screen, a splash with a sound and a haptic where the ball went in,
// and the camera stops above the water.
TEST(BallRules, AFallIntoTheWaterSplashesAndTheCameraStopsAboveIt) {
    Rules r(std::string(kBall) + R"(,
        {"template": "templates/game_manager.json"},
        {"name": "Rig", "template": "templates/level_rig.json",
         "overrides": {"CameraRig": {"VirtualCamera": {"follow": "Ball"}}}},
        {"name": "Splash", "components": [{"type": "ParticleSystem", "burstCount": 10, "playOnAwake": false}]},
        {"name": "Water", "position": [0, -6, 50], "scale": [60, 1, 200],
         "components": [{"type": "BoxCollider", "isTrigger": true},
                        {"type": "WaterDeath", "SplashFeedback": [
                            {"type": "Particles", "particles": "Splash", "mode": "Play", "moveToPosition": true},
                            {"type": "Sound", "sound": "lose"}, {"type": "Haptic", "pattern": "Failure"}]}]})",
            "0.55 tap StartButton\n0.6 press 270 300\n");
    ASSERT_TRUE(r.Ok());
    // The floor of the scene ends at z 110: held on, the ball runs off it.
    ASSERT_TRUE(r.run.Until([&] { return r.run.EndScreenShown(); }, 30.0));
    EXPECT_EQ(r.run.FirstEndScreen()->name, "GameLost");
    double splashAt = -1;
    rb::Vector3 splashPos;
    for (const auto& e : r.run.events())
        if (e["event"] == "feedback" && e["list"] == "WaterDeath.SplashFeedback") {
            splashAt = e["t"];
            splashPos = {e["position"][0], e["position"][1], e["position"][2]};
        }
    ASSERT_GE(splashAt, 0.0) << "a splash";
    EXPECT_GT(splashPos.z, 110.0f) << "where the ball went in";
    EXPECT_NEAR(splashPos.y, -5.5f, 1.0f);
    int heard = 0, felt = 0;
    for (const auto& e : r.run.events()) {
        if (e["t"] != splashAt) continue;
        heard += e["event"] == "sound" && e["name"] == "lose";
        felt += e["event"] == "haptic" && e["pattern"] == "Failure";
    }
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(felt, 1);
    rb::Camera* cam = rb::Camera::main(r.run.world());
    ASSERT_NE(cam, nullptr);
    const rb::Vector3 stopped = cam->transform().position();
    r.run.For(2.0);
    EXPECT_LT((cam->transform().position() - stopped).Magnitude(), 0.05f) << "the camera stays";
    EXPECT_GT(stopped.y, -5.5f + 2.0f) << "above the water";
    EXPECT_LT(r.body->transform().position().y, -20.0f) << "while the ball sinks away";
}

// Past the end trigger the ball runs on by itself: let go, it keeps going.
TEST(BallRules, PastTheEndTriggerTheBallRunsOnByItself) {
    Rules r(std::string(kBall) + R"(,
        {"name": "End", "tag": "EndTrigger", "position": [0, 1.5, 8],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 3, 1]}, {"type": "LevelEndTrigger"}]})",
            "0.1 press 270 300\n3.0 release\n");
    ASSERT_TRUE(r.Ok());
    r.run.For(3.0);
    ASSERT_GT(r.body->transform().position().z, 9.0f);
    EXPECT_TRUE(r.brain->pmc->ForceMove);
    const float z = r.body->transform().position().z;
    r.run.For(2.0);
    EXPECT_GT(r.body->transform().position().z, z + 8.0f) << "let go, it runs on";
}

// The level asks only its direct children to choose; a variant obstacle deeper down chooses on
// its own first frame, once. Each choice takes one number of the seeded stream, in scene order.
TEST(BallRules, TheLevelLetsOnlyItsDirectChildrenChoose) {
    const char* variant = R"({"name": "%s", "components": [{"type": "Obstacle_Multi", "InitialIndex": 1,
        "ObstacleTypes": ["%s/A", "%s/B", "%s/C"]}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})";
    char direct[512], deep[512];
    std::snprintf(direct, sizeof direct, variant, "Direct", "Level/Direct", "Level/Direct", "Level/Direct");
    std::snprintf(deep, sizeof deep, variant, "Deep", "Level/Group/Deep", "Level/Group/Deep",
                  "Level/Group/Deep");
    const std::string objects =
        std::string(R"({"name": "Level", "components": [{"type": "Level"}], "children": [)") + direct +
        R"(, {"name": "Group", "children": [)" + deep + "]}]}";
    SceneDir scene(objects);
    Content content(scene.dir);
    auto choice = [](float r) { return r > 0.5f ? 2 : 1; };  // from index 1 of three
    int differs = 0;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        PlayRun run(content, 0, seed);
        run.Frames(2);
        Obstacle_Multi* d = nullptr;
        Obstacle_Multi* g = nullptr;
        for (const auto& o : run.world().objects()) {
            if (o->name == "Direct") d = o->GetComponent<Obstacle_Multi>();
            if (o->name == "Deep") g = o->GetComponent<Obstacle_Multi>();
        }
        ASSERT_TRUE(d && g);
        // The level's pass draws one number for the direct child; then each obstacle's own start.
        rb::Random stream(seed);
        stream.Value();
        const int directExpected = choice(stream.Value());
        const int deepExpected = choice(stream.Value());
        EXPECT_EQ(d->ActiveIndex, directExpected) << "seed " << seed;
        EXPECT_EQ(g->ActiveIndex, deepExpected) << "seed " << seed;
        differs += directExpected != deepExpected;
    }
    EXPECT_GT(differs, 0) << "the seeds tell the two apart";
}

// Floating texts of the level rig: the small one shows at the asked place plus spawnOffset; the big
// one at the anchor SetSpawPos placed from the main camera.
TEST(BallRules, FloatingTextsShowWhereTheyAreAsked) {
    Rules r(std::string(kBall) + R"(, {"name": "Rig", "template": "templates/level_rig.json",
        "overrides": {"CameraRig": {"VirtualCamera": {"follow": "Ball"}}}})");
    ASSERT_TRUE(r.Ok());
    r.run.For(0.5);
    InteractivityManager* im = InteractivityManager::im.Get();
    ASSERT_NE(im, nullptr);
    ASSERT_GT(im->spawnOffset.Magnitude(), 0.1f) << "the rig sets an offset";
    const rb::Vector3 at = r.body->transform().position();
    im->SpawnSmallText("+10", at);
    rb::FloatingTextFeedback* small = im->SmallText.Get();
    ASSERT_TRUE(small && small->lastText());
    const rb::Vector3 shown = small->lastText()->transform().position();
    EXPECT_NEAR((shown - (at + im->spawnOffset)).Magnitude(), 0.0f, 1e-3f);

    rb::Camera* cam = rb::Camera::main(r.run.world());
    ASSERT_NE(cam, nullptr);
    const rb::Vector3 returned = im->SetSpawPos();
    im->SpawnBigText(false, "WOW!");
    rb::FloatingTextFeedback* big = im->BigText.Get();
    ASSERT_TRUE(big && big->lastText());
    const rb::Vector3 anchor = big->lastText()->transform().position();
    const rb::Vector3 c = cam->transform().position();
    // The top centre of the screen at depth 0 is the camera's own point; the anchor takes its x and
    // y and the camera's z negated.
    EXPECT_NEAR((returned - c).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(anchor.x, returned.x, 1e-3f);
    EXPECT_NEAR(anchor.y, returned.y, 1e-3f);
    EXPECT_NEAR(anchor.z, -c.z, 1e-3f);
}

}  // namespace
