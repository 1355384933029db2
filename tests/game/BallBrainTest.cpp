// The ball brain's state table, its reactions to chasers and obstacles, and the contact routing
// that feeds it.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "game/ball/BB_CollisionController.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/effects/FXManager.h"
#include "game/level/LevelEndTrigger.h"
#include "game/level/Obstacle_Damager.h"
#include "game/level/PlayerStackBrain.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/UIManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using namespace game;
using S = BasketBallStates;

// Test fixture: the constructor links a ball, its trails, limiter, effects hub and screens by
// hand, and the tests then call the brain or the contact controller directly. No floor or level is
// built, so what changes comes from those calls and the frames a test runs.
struct BallRig {
    rb::World world;
    std::vector<std::string> logs, screens;
    rb::GameObject *ball, *body, *normal, *tiny, *fever, *limiter, *speedLines;
    BasketBallBrain* brain;
    BB_rigidbodyJump* jump;
    BB_CollisionController* contacts;

    BallRig() {
        gametest::Builder b;
        ball = b.Object("Ball");
        brain = ball->AddComponent<BasketBallBrain>();
        body = b.Object("Body", ball);
        jump = body->AddComponent<BB_rigidbodyJump>();
        contacts = body->AddComponent<BB_CollisionController>();
        normal = b.Object("NormalTrail", ball);
        tiny = b.Object("TinyTrail", ball);
        fever = b.Object("FeverTrail", ball);
        limiter = b.Object("Limiter", body);
        brain->bbjrb = jump;
        brain->NormalTrail = normal;
        brain->TinyTrail = tiny;
        brain->FeverTrail = fever;
        jump->BounceLimiter = limiter;
        rb::GameObject* hub = b.Object("Effects");
        auto* fx = hub->AddComponent<FXManager>();
        speedLines = b.Object("SpeedLines", hub);
        fx->SpeedLinesPFX = speedLines->AddComponent<rb::ParticleSystem>();
        rb::GameObject* ui = b.Object("Screens");
        ui->AddComponent<UIManager>();
        b.Object("EndGame", ui)->AddComponent<EndGameUIs>();
        b.Commit(world);
        // The listener captures this and writes into the rig's own vectors, so a rig must not be
        // copied or moved. It is attached after Commit, so anything traced during the commit is
        // not recorded. Hiding a screen adds no entry.
        world.trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "log") logs.push_back(e["text"]);
            if (e["event"] == "screen" && e["shown"] == true) screens.push_back(e["name"]);
        });
    }
    // Adds a chaser to the already running world. Brain tests hand the returned component straight
    // to PlayerAICollision; routing tests pass its tagged object through the contact controller.
    AIChaser_Brain* Chaser(const char* name = "Chaser") {
        rb::GameObject* o = world.CreateObject(name);
        o->tag = "AI";
        return o->AddComponent<AIChaser_Brain>();
    }
    PlayerStackBrain* Stack() {
        rb::GameObject* o = world.CreateObject("Stack");
        o->tag = "PlayerStackPickup";
        o->AddComponent<rb::BoxCollider>();
        return o->AddComponent<PlayerStackBrain>();
    }
    // Adding 0.5 rounds to the nearest whole frame before the cast truncates: 1.2 s gives 72
    // frames even if the product lands just under 72, and 0.5 s gives 30.
    void Wait(double seconds) { gametest::Frames(world, static_cast<int>(seconds * 60.0 + 0.5)); }
    // Matches a whole log line, not a part of it.
    bool Logged(const std::string& text) const {
        return std::find(logs.begin(), logs.end(), text) != logs.end();
    }
};

TEST(BallBrain, SetStateTable) {
    // Same means that SetState must leave the object as it found it, which differs from Off when
    // the object was on before.
    enum Want { Off = 0, On = 1, Same = 2 };
    const struct {
        S state;
        Want speedLines, normal, tiny, feverTrail, limiter;
    } cases[] = {
        {S::Flying, Same, Off, Off, On, Same},
        {S::StackPicked, On, Off, On, Off, Same},
        {S::NormalMode, Off, On, Off, Off, Off},
        {S::DeadState, Same, On, Off, Off, Off},
        {S::TrampolineTransition, Same, On, Off, Off, Off},
    };
    for (const auto& c : cases) {
        // Both starting values are needed to prove Same. Flying must keep a limiter that was off
        // off, and one that was on on; a single start could not tell that from a fixed Off or On.
        for (bool before : {false, true}) {
            BallRig r;
            // Just the speed lines and the limiter get a preset, because theirs are the two
            // columns in which Same occurs.
            r.speedLines->SetActive(before);
            r.limiter->SetActive(before);
            r.brain->SetState(c.state);
            auto check = [&](Want w, rb::GameObject* o, const char* what) {
                const bool expect = w == Same ? before : w == On;
                EXPECT_EQ(o->activeSelf(), expect)
                    << what << " for state " << static_cast<int>(c.state) << " from " << before;
            };
            EXPECT_EQ(r.brain->ActiveState, c.state);
            check(c.speedLines, r.speedLines, "speed lines");
            check(c.normal, r.normal, "normal trail");
            check(c.tiny, r.tiny, "tiny trail");
            check(c.feverTrail, r.fever, "fever trail");
            check(c.limiter, r.limiter, "limiter");
        }
    }
}

TEST(BallBrain, NormalModeSwitchesAStrayLimiterOffEveryFrame) {
    BallRig r;
    r.limiter->SetActive(true);
    r.world.Frame(1.0 / 60.0);
    EXPECT_FALSE(r.limiter->activeSelf());
    // With a stack picked, the clean-up done each frame in NormalMode must not run, or a dribbled
    // ball would lose its limiter one frame after getting it.
    r.brain->SetState(S::StackPicked);
    r.limiter->SetActive(true);
    r.world.Frame(1.0 / 60.0);
    EXPECT_TRUE(r.limiter->activeSelf()) << "a dribbled ball keeps its limiter";
}

TEST(BallBrain, FeverModeOffAlwaysEndsWithTheNormalTrail) {
    BallRig r;
    // StackPicked leaves the normal trail off, the tiny trail on and the speed lines on. Starting
    // here shows that FeverMode(false) sets its own end state and does not restore the trails it
    // found.
    r.brain->SetState(S::StackPicked);
    r.brain->FeverMode(true);
    EXPECT_TRUE(r.fever->activeSelf());
    EXPECT_FALSE(r.normal->activeSelf());
    EXPECT_TRUE(r.tiny->activeSelf()) << "the tiny trail is not touched";
    r.brain->FeverMode(false);
    EXPECT_TRUE(r.normal->activeSelf());
    EXPECT_FALSE(r.fever->activeSelf());
    EXPECT_FALSE(r.speedLines->activeSelf());
    EXPECT_TRUE(r.tiny->activeSelf());
}

TEST(BallBrain, ChaserWithinTheGraceSecondPassesHarmlesslyAndStaysInactive) {
    BallRig r;
    AIChaser_Brain* ai = r.Chaser();
    // Thirty frames, well inside the grace second. The chaser is then spent: InactiveAI is set
    // although the ball survives.
    r.Wait(0.5);
    r.brain->PlayerAICollision(ai);
    EXPECT_TRUE(ai->InactiveAI);
    EXPECT_TRUE(r.screens.empty());
    EXPECT_FALSE(r.brain->isDead());
}

TEST(BallBrain, ChaserAfterTheGraceKillsTheBall) {
    const struct {
        bool chaserHoldsABall;
        bool expectThrow;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        BallRig r;
        AIChaser_Brain* ai = r.Chaser();
        ai->ballAcquiured = c.chaserHoldsABall;  // such a chaser answers "unknown"
        // 72 frames, just past the grace second, so the meeting counts as a kill.
        r.Wait(1.2);
        r.brain->PlayerAICollision(ai);
        EXPECT_EQ(r.screens, std::vector<std::string>{"GameLost"});
        EXPECT_TRUE(r.brain->isDead()) << "a chaser's kill in normal play marks the ball dead";
        // The log line stands for the throw. A chaser that already holds a ball causes neither a
        // throw nor a capture, yet the ball still dies and the lost screen still shows.
        EXPECT_EQ(r.Logged("Ball Discarded"), c.expectThrow);
        EXPECT_FALSE(r.Logged("Ball Captured"));
        EXPECT_FALSE(r.normal->activeSelf());
    }
}

TEST(BallBrain, ChaserMeetingADribbledBallKillsTheStackInstead) {
    BallRig r;
    PlayerStackBrain* stack = r.Stack();
    // Two seconds first, so that the zero read below comes from the pickup resetting the clock and
    // not from a fresh rig.
    r.Wait(2.0);
    r.brain->PlayerStackPicked(stack);
    ASSERT_TRUE(r.brain->HasStack);
    ASSERT_EQ(r.brain->ActiveState, S::StackPicked);
    EXPECT_EQ(r.brain->timeSinceLostStack(), 0.0f);
    r.brain->PlayerAICollision(r.Chaser());
    EXPECT_TRUE(stack->isDead);
    EXPECT_EQ(r.brain->ActiveState, S::NormalMode);
    EXPECT_FALSE(r.brain->HasStack);
    EXPECT_TRUE(r.screens.empty());
    // The stack just died: the next chaser within a second passes too.
    r.Wait(0.5);
    // HasStack is false by now and the rig is 2.5 s old, so it is the recent loss of the stack
    // that protects the ball here.
    r.brain->PlayerAICollision(r.Chaser("Second"));
    EXPECT_TRUE(r.screens.empty());
}

TEST(BallBrain, DeathWhileStackPickedWithoutAStackNeitherCapturesNorThrows) {
    BallRig r;
    // SetState changes the state and leaves HasStack false, which gives the mismatch this test
    // needs.
    r.brain->SetState(S::StackPicked);  // a state without its stack
    r.Wait(1.2);
    r.brain->PlayerAICollision(r.Chaser());
    EXPECT_EQ(r.screens, std::vector<std::string>{"GameLost"});
    // The lost screen and the dead flag do not go together: here the screen shows while isDead
    // stays false, unlike a kill in NormalMode.
    EXPECT_FALSE(r.brain->isDead());
    EXPECT_FALSE(r.Logged("Ball Discarded"));
}

TEST(BallBrain, PickingAPickedStackDoesNothing) {
    BallRig r;
    PlayerStackBrain* stack = r.Stack();
    // Marked by hand as already taken; the brain must then leave both its HasStack flag and its
    // state alone.
    stack->isPicked = true;
    r.brain->PlayerStackPicked(stack);
    EXPECT_FALSE(r.brain->HasStack);
    EXPECT_EQ(r.brain->ActiveState, S::NormalMode);
}

TEST(BallBrain, LevelEndShowsTheCompleteScreen) {
    BallRig r;
    r.brain->LevelEndSequence();
    EXPECT_EQ(r.screens, std::vector<std::string>{"GameCompleted"});
}

// ---------------------------------------------------------------- contact routing

rb::Collision ContactWith(rb::GameObject& other, rb::Vector3 point) {
    // Builds the contact by hand so that routing can be tested without a physics step. It keeps a
    // pointer to the other object, which must outlive the collision.
    rb::Collision c;
    c.gameObject = &other;
    c.contacts.push_back({point, {0, 0, -1}});
    return c;
}

TEST(ContactRouting, ChaserHandledOnceAndInactiveChasersIgnored) {
    BallRig r;
    r.Wait(1.2);
    AIChaser_Brain* ai = r.Chaser();
    r.contacts->OnCollisionEnter(ContactWith(ai->gameObject(), {}));
    EXPECT_EQ(r.contacts->LastCollidedAI.Get(), ai);
    EXPECT_EQ(r.screens.size(), 1u);
    r.contacts->OnCollisionEnter(ContactWith(ai->gameObject(), {}));
    EXPECT_EQ(r.screens.size(), 1u) << "the same chaser is not handled twice";
    AIChaser_Brain* idle = r.Chaser("Idle");
    idle->InactiveAI = true;
    r.contacts->OnCollisionEnter(ContactWith(idle->gameObject(), {}));
    // The ball is already lost, so a screen count would prove little; LastCollidedAI still naming
    // the first chaser shows that the idle one was passed over.
    EXPECT_EQ(r.contacts->LastCollidedAI.Get(), ai);
}

TEST(ContactRouting, ChaserTriggerCountsOnlyWhileDribbled) {
    BallRig r;
    r.Wait(1.2);
    AIChaser_Brain* ai = r.Chaser();
    auto* trigger = ai->gameObject().AddComponent<rb::BoxCollider>();
    r.contacts->OnTriggerEnter(*trigger);
    // The ball has no stack yet, so the chaser's trigger is ignored and the chaser stays active
    // for the second try below.
    EXPECT_FALSE(ai->InactiveAI);
    PlayerStackBrain* stack = r.Stack();
    r.contacts->OnTriggerEnter(*stack->GetComponent<rb::BoxCollider>());
    ASSERT_TRUE(r.brain->HasStack);
    r.contacts->OnTriggerEnter(*trigger);
    EXPECT_TRUE(ai->InactiveAI);
    EXPECT_TRUE(stack->isDead);
    // This also covers the first trigger: at 1.2 s a free ball handled as a chaser hit would have
    // shown the lost screen.
    EXPECT_TRUE(r.screens.empty());
}

TEST(ContactRouting, SecondStackWhileDribbledIsIgnored) {
    BallRig r;
    PlayerStackBrain* first = r.Stack();
    PlayerStackBrain* second = r.Stack();
    r.contacts->OnTriggerEnter(*first->GetComponent<rb::BoxCollider>());
    r.contacts->OnTriggerEnter(*second->GetComponent<rb::BoxCollider>());
    // The first stack stays the active one, and the second is left unpicked.
    EXPECT_EQ(r.brain->ActiveStack.Get(), first);
    EXPECT_FALSE(second->isPicked);
}

TEST(ContactRouting, ObstaclesWithAndWithoutDamagers) {
    const struct {
        const char* name;
        bool damager;
        Obstacle_Damager::DamageType kind;
        bool ballDies;
    } cases[] = {
        {"push", true, Obstacle_Damager::DamageType::push, false},
        {"kill", true, Obstacle_Damager::DamageType::kill, true},
        {"no damager", false, Obstacle_Damager::DamageType::push, false},
    };
    for (const auto& c : cases) {
        BallRig r;
        PlayerStackBrain* stack = r.Stack();
        // Each case starts with a dribbled ball, so the stack's death and the ball's death can be
        // told apart.
        r.contacts->OnTriggerEnter(*stack->GetComponent<rb::BoxCollider>());
        rb::GameObject* wall = r.world.CreateObject("Wall");
        rb::GameObject* part = r.world.CreateObject("Part", &wall->transform());
        part->tag = "Obstacle";
        // The damager sits on the parent while the tagged, touched object is its child, so the
        // routing has to look up the hierarchy to find it.
        if (c.damager) wall->AddComponent<Obstacle_Damager>()->ObstacleDamageType = c.kind;
        r.contacts->OnCollisionEnter(ContactWith(*part, {0, 0, 0.5f}));
        EXPECT_TRUE(stack->isDead) << c.name << ": a dribbling stack always dies";
        EXPECT_EQ(r.brain->ActiveState, S::NormalMode) << c.name;
        // A kill obstacle costs both stack and ball, whereas a chaser meeting a dribbled ball
        // takes just the stack. Without a damager the result is the same as for a push.
        EXPECT_EQ(!r.screens.empty(), c.ballDies) << c.name;
        EXPECT_FALSE(r.brain->isDead()) << c.name << ": an obstacle never marks the ball dead";
    }
}

TEST(ContactRouting, EndTriggerNeedsItsComponent) {
    for (bool withComponent : {false, true}) {
        BallRig r;
        rb::GameObject* end = r.world.CreateObject("End");
        end->tag = "EndTrigger";
        auto* box = end->AddComponent<rb::BoxCollider>();
        // The tag alone must not end the level: without a LevelEndTrigger on the object, no screen
        // is shown.
        if (withComponent) end->AddComponent<LevelEndTrigger>();
        r.contacts->OnTriggerEnter(*box);
        EXPECT_EQ(!r.screens.empty(), withComponent);
    }
}

}  // namespace
