// The level elements played in small real scenes: the shipped templates on a short track with the
// shipped ball, rig and game manager, run headless in-process with an input script and real
// physics, and read back from the trace and the objects.
#include "tests/scenario/ElementRun.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldText.h"
#include "game/devtools/Autoplay.h"
#include "game/effects/InteractivityManager.h"
#include "game/level/AchievementBlock.h"
#include "game/level/LevelEndMechanic.h"
#include "game/level/Pickup_BBHoop.h"
#include "game/level/Pickup_Trampoline.h"
#include "game/level/PlayerStackBrain.h"
#include "game/movement/PlayerMovementController.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/UIManager.h"

namespace {

using namespace elementtest;

// --- teammates

TEST(ElementScenario, TeammateJoinsDribblesAndDiesAtAnObstacleInPlaceOfTheBall) {
    ElementRun run(Scene({Place("teammate", "Mate", 0, 8), Place("obstacle_push", "Bumper", 0, 26)}), kHold);
    bool followed = false;
    float highestDead = 0;
    run.Until(3.0, [&] {
        auto* mate = run.Find<game::PlayerStackBrain>("Mate");
        if (mate && mate->isPicked) {
            const rb::Vector3 d = mate->transform().position() - run.BallAt();
            followed = std::fabs(d.x - 1.2f) < 0.05f && std::fabs(d.z + 0.7f) < 0.05f;
        }
    });
    auto* mate = run.Find<game::PlayerStackBrain>("Mate");
    ASSERT_TRUE(mate && mate->isPicked);
    EXPECT_TRUE(followed) << "the follower keeps the teammate at its offset from the ball";
    EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::StackPicked);
    EXPECT_TRUE(run.ball()->pmc->ForceMove) << "a dribbled ball runs on by itself";
    ASSERT_EQ(run.Events("feedback", "list", "FXManager.FB_StackPickUp").size(), 1u);
    ASSERT_EQ(run.Events("animation", "trigger", "Dribble").size(), 1u);

    run.Until(7.0, [&] {
        if (mate->isDead) highestDead = std::max(highestDead, mate->transform().position().y);
    });
    EXPECT_TRUE(mate->isDead);
    EXPECT_EQ(mate->gameObject().tag, "Dead");
    EXPECT_EQ(run.Events("animation", "trigger", "Die").size(), 1u);
    EXPECT_EQ(run.Events("ragdoll", "object", "Mate").size(), 1u);
    EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::NormalMode) << "the ball is free again";
    EXPECT_FALSE(run.ball()->HasStack);
    EXPECT_EQ(run.Screens("GameLost"), 0) << "the teammate died, not the ball";
    EXPECT_GT(highestDead, 1.5f) << "kicked up and back";
}

// --- obstacles, with and without a teammate: what the ball and the teammate go through

TEST(ElementScenario, ObstaclesPushOrKillAndAlwaysTakeTheTeammate) {
    // "bare": a wall tagged "Obstacle" without a damager, which harms only the teammate.
    const json bare = {{"name", "Obstacle"},
                       {"tag", "Obstacle"},
                       {"position", {0, 1.3, 16}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {6, 2.6, 1}}}}}};
    struct Case {
        const char* obstacle;
        bool mate;
        bool lost;
    };
    for (const Case c :
         {Case{"obstacle_push", false, false}, Case{"obstacle_kill", false, true},
          Case{"obstacle_push", true, false}, Case{"obstacle_kill", true, true}, Case{"bare", true, false}}) {
        SCOPED_TRACE(std::string(c.obstacle) + (c.mate ? " with a teammate" : ""));
        const bool isBare = std::string(c.obstacle) == "bare";
        std::vector<json> elements = {isBare ? bare : Place(c.obstacle, "Obstacle", 0, 16)};
        if (c.mate) elements.push_back(Place("teammate", "Mate", 0, 6));
        ElementRun run(Scene(elements), kHold);
        float furthest = 0;
        bool pushedBack = false;
        run.Until(5.0, [&] {
            const float z = run.BallAt().z;
            furthest = std::max(furthest, z);
            pushedBack = pushedBack || z < furthest - 0.5f;
        });
        EXPECT_EQ(run.Screens("GameLost") > 0, c.lost);
        EXPECT_EQ(!run.Events("log", "text", "Ball Discarded").empty(), c.lost)
            << "a killed ball is thrown off";
        if (!c.lost && !isBare) {
            EXPECT_TRUE(pushedBack) << "the bumper sends the ball back";
            EXPECT_LT(furthest, 15.9f);
            EXPECT_FALSE(run.Events("feedback", "list", "FXManager.FB_AIDeath").empty());
        }
        if (isBare) {
            EXPECT_TRUE(run.Events("feedback", "list", "FXManager.FB_AIDeath").empty()) << "no push";
            EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::NormalMode);
        }
        if (c.mate) {
            auto* mate = run.Find<game::PlayerStackBrain>("Mate");
            ASSERT_TRUE(mate);
            EXPECT_TRUE(mate->isDead);
            EXPECT_EQ(run.Events("stack", "phase", "dead").size(), 1u) << "a teammate dies once";
        }
    }
}

// --- hoops

TEST(ElementScenario, AHoopGivesPlusTenOnceAndIsKnockedAway) {
    ElementRun run(Scene({Place("hoop", "Hoop", 0, 10)}), kHold);
    run.Until(0.05);
    rb::GameObject* body = run.world().Find("Body");
    ASSERT_TRUE(body);
    const rb::Vector3 bodyAt = body->transform().position();
    // Once through, the ball is put back before the hoop and goes through again.
    bool putBack = false;
    run.Until(6.0, [&] {
        if (!putBack && run.BallAt().z > 16) {
            run.ball()->transform().SetPosition({0, 1.5f, 5});
            putBack = true;
        }
    });
    ASSERT_TRUE(putBack);
    EXPECT_GT(run.BallAt().z, 16.0f) << "through the hoop's place a second time";
    auto* hoop = run.Find<game::Pickup_BBHoop>("Hoop");
    ASSERT_TRUE(hoop);
    EXPECT_TRUE(hoop->HoopCollected);
    EXPECT_EQ(run.Events("feedback", "list", "Pickup_BBHoop.DunkedFB").size(), 1u);
    const auto small = run.Events("feedback", "list", "InteractivityManager.FB_SmallTextSpawn");
    ASSERT_EQ(small.size(), 1u) << "one \"+10\"";
    EXPECT_NEAR(small[0]["position"][2].get<double>(), 10.0, 1.6) << "at the ball, in the hoop";
    for (const auto& c : hoop->toDisable) EXPECT_FALSE(c->enabled());
    EXPECT_GT((body->transform().position() - bodyAt).Magnitude(), 3.0f) << "the hoop body flew off";
    EXPECT_FALSE(body->GetComponent<rb::Rigidbody>()->isKinematic());
}

// The dunk comes in the physics step's trigger callback; the "+10" waits for the end of that
// step (in the same frame) and rises where the ball is then, and only after it the hoop's first
// collider goes.
TEST(ElementScenario, TheHoopsPlusTenWaitsForTheEndOfThePhysicsStep) {
    ElementRun run(Scene({Place("hoop", "Hoop", 0, 10)}), kHold);
    struct Seen {
        std::int64_t step = -1, frame = -1;
        rb::Vector3 ball;
        json event;
        bool firstOn = false, restOff = false;  // the hoop's colliders then
    } dunk, text;
    run.run().Listen([&](const json& e) {
        Seen* seen = e["event"] != "feedback"                                ? nullptr
                     : e["list"] == "Pickup_BBHoop.DunkedFB"                 ? &dunk
                     : e["list"] == "InteractivityManager.FB_SmallTextSpawn" ? &text
                                                                             : nullptr;
        if (!seen || seen->step >= 0) return;
        const auto& colliders = run.Find<game::Pickup_BBHoop>("Hoop")->toDisable;
        bool restOff = true;
        for (std::size_t i = 1; i < colliders.size(); ++i) restOff = restOff && !colliders[i]->enabled();
        *seen = {run.world().time().fixedTickCount(),
                 run.world().time().frameCount(),
                 run.BallAt(),
                 e,
                 colliders.front()->enabled(),
                 restOff};
    });
    run.Until(4.0);
    ASSERT_GE(dunk.step, 0);
    ASSERT_GE(text.step, 0);
    // The step count goes up as a step ends.
    EXPECT_EQ(text.step, dunk.step + 1) << "the step of the dunk, ended";
    EXPECT_EQ(text.frame, dunk.frame) << "in the same frame";
    ASSERT_TRUE(game::InteractivityManager::im);
    const rb::Vector3 offset = game::InteractivityManager::im->spawnOffset;  // texts rise a little above
    const rb::Vector3 at(text.event["position"][0].get<float>(), text.event["position"][1].get<float>(),
                         text.event["position"][2].get<float>());
    EXPECT_LT(rb::Vector3::Distance(at, text.ball + offset), 1e-3f) << "at the ball when the text comes";
    EXPECT_TRUE(dunk.restOff && dunk.firstOn) << "at the dunk, all but the first collider are off";
    EXPECT_TRUE(text.restOff && text.firstOn) << "and the first stays on until the text is up";
    EXPECT_FALSE(run.Find<game::Pickup_BBHoop>("Hoop")->toDisable.front()->enabled());
}

// --- trampolines

json Tramp(const char* templ, json fields = json::object()) {
    return Place(templ, "Tramp", 0, 10, {{".", {{"Pickup_Trampoline", fields}}}});
}

TEST(ElementScenario, AControlledJumpReturnsTheBallToItsTakeOffState) {
    for (const bool mate : {false, true}) {
        SCOPED_TRACE(mate ? "carrying a teammate" : "free");
        std::vector<json> elements = {Tramp("trampoline_controlled")};
        if (mate) elements.push_back(Place("teammate", "Mate", 0, 5));
        ElementRun run(Scene(elements), kHold);
        bool frozenInFlight = false;
        run.Until(6.0, [&] {
            auto* t = run.Find<game::Pickup_Trampoline>("Tramp");
            if (t && t->jumpOpen() && run.ball()->GetComponent<rb::Rigidbody>()->isKinematic())
                frozenInFlight = true;
        });
        const auto phases = run.Events("trampoline");
        ASSERT_GE(phases.size(), 2u);
        EXPECT_EQ(phases[0]["phase"], "takeoff");
        EXPECT_EQ(phases[1]["phase"], "landed");
        const int state = mate ? 1 : 0;
        EXPECT_EQ(phases[0]["state"], state);
        EXPECT_EQ(static_cast<int>(run.ball()->ActiveState), state);
        EXPECT_EQ(run.ball()->TinyTrail->activeSelf(), mate) << "the take-off state's trail is back";
        EXPECT_NEAR(phases[1]["t"].get<double>() - phases[0]["t"].get<double>(), 1.1, 0.05)
            << "the jump's time";
        EXPECT_TRUE(frozenInFlight) << "the bounce is frozen during the jump";
        EXPECT_FALSE(run.ball()->GetComponent<rb::Rigidbody>()->isKinematic()) << "and free after it";
        EXPECT_GT(run.BallAt().z, 22.0f) << "landed 12 ahead and rolled on";
        EXPECT_EQ(run.Screens("GameLost"), 0);
    }
}

TEST(ElementScenario, AControlledJumpAlwaysEndsEvenWhenItsLandingPointMoves) {
    // Moving the landing point mid-jump leaves every update of the tween short of it: the guard
    // lands the ball a little after the jump's time, wherever it is.
    ElementRun run(Scene({Tramp("trampoline_controlled")}), kHold);
    bool moved = false;
    run.Until(8.0, [&] {
        auto* t = run.Find<game::Pickup_Trampoline>("Tramp");
        if (!moved && t && t->jumpOpen()) {
            t->LandedPos->transform().Translate({0, 0, 3});
            moved = true;
        }
    });
    ASSERT_TRUE(moved);
    const auto phases = run.Events("trampoline");
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[1]["phase"], "guard");
    EXPECT_NEAR(phases[1]["t"].get<double>() - phases[0]["t"].get<double>(), 1.1 + 0.5, 0.05);
    EXPECT_FALSE(run.ball()->GetComponent<rb::Rigidbody>()->isKinematic());
    EXPECT_GT(run.Events("feedback", "list", "FXManager.FB_BallLanded").back()["t"].get<double>(),
              phases[1]["t"].get<double>())
        << "the ball bounces again";
}

TEST(ElementScenario, AJumpOfNoTimeLandsAtOnceAndLeavesTheBallFree) {
    // The jump lands in the frame it starts, before the freeze it asked for has caught the ball.
    // The ball starts inside the trampoline, before it has been airborne for 0.05 s.
    json tramp = Tramp("trampoline_controlled", {{"JumpDurationMultiplier", 0.0}, {"JumpHeight", 0.0}});
    tramp["position"] = {0, 0, 1};
    ElementRun run(Scene({tramp}), kHold);
    run.Until(5.0);
    ASSERT_GE(run.Events("trampoline", "phase", "landed").size(), 1u);
    EXPECT_FALSE(run.ball()->GetComponent<rb::Rigidbody>()->isKinematic());
    EXPECT_GT(run.BallAt().z, 24.0f) << "it rolled on";
}

TEST(ElementScenario, AnUncontrolledTrampolineOnlyKicks) {
    ElementRun run(Scene({Tramp("trampoline_uncontrolled")}), kHold);
    float top = 0;
    bool everKinematic = false;
    run.Until(4.0, [&] {
        top = std::max(top, run.BallAt().y);
        everKinematic = everKinematic || run.ball()->GetComponent<rb::Rigidbody>()->isKinematic();
    });
    ASSERT_EQ(run.Events("trampoline", "phase", "kick").size(), 1u);
    EXPECT_GT(top, 4.0f) << "a kick well above a bounce";
    EXPECT_FALSE(everKinematic);
    EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::NormalMode);
}

// A dribbled ball bounces under the limiter; a kick must still throw it, whatever point of its
// bounce it meets the pad at. The pad moves a few tenths along the track from run to run, so the
// ball arrives rising, at the top and falling.
TEST(ElementScenario, AKickThrowsADribbledBallAtEveryPointOfItsBounce) {
    for (int k = 0; k < 8; ++k) {
        const double at = 20.0 + 0.45 * k;
        SCOPED_TRACE("pad at z " + std::to_string(at));
        ElementRun run(
            Scene({Place("teammate", "Mate", 0, 5), Place("trampoline_uncontrolled", "Tramp", 0, at)}),
            kHold);
        float top = 0;
        double kickAt = -1, airborne = 0;
        run.Until(5.0, [&] {
            if (kickAt < 0 && !run.Events("trampoline", "phase", "kick").empty())
                kickAt = run.world().time().time();
            if (kickAt < 0) return;
            top = std::max(top, run.BallAt().y);
            if (run.BallAt().y > 1.5f) airborne += 1.0 / 60;
        });
        ASSERT_GE(kickAt, 0.0) << "the ball met the pad";
        EXPECT_EQ(run.ball()->ActiveState, game::BasketBallStates::StackPicked) << "still dribbled";
        EXPECT_GT(top, 4.0f) << "thrown well above a dribbled bounce";
        EXPECT_GT(airborne, 0.8) << "a flight, not a bounce";
    }
}

// The built-in player times a gap of 3 from wherever its run brings it there at full speed: the
// gap moves along the track from run to run over a whole bounce's stride, and some of those
// places are only crossed by slowing down over more than one bounce.
TEST(ElementScenario, TheBuiltInPlayerCrossesAGapWhereverItsStrideMeetsIt) {
    for (int k = 0; k < 16; ++k) {
        const double gapAt = 30.0 + 0.35 * k, far = gapAt + 3.0, length = 200.0;
        SCOPED_TRACE("gap at z " + std::to_string(gapAt));
        json scene = Scene({}, length);
        json& level = scene["objects"][1]["children"];
        level[0]["position"] = {0, -0.5, gapAt / 2};
        level[0]["scale"] = {6, 1, gapAt};
        level.push_back(
            {{"name", "FarFloor"},
             {"position", {0, -0.5, (far + length) / 2}},
             {"scale", {6, 1, length - far}},
             {"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}, {"mesh", "Box"}}}}});
        ElementRun run(scene, "");
        run.world().input().SetSource(std::make_unique<game::AutoplayInput>(run.world()));
        float passed = 0;
        run.Until(16.0, [&] {
            if (run.Screens("GameLost") == 0) passed = run.BallAt().z;
        });
        EXPECT_EQ(run.Screens("GameLost"), 0) << "fell in at z " << passed;
        EXPECT_GT(passed, far + 10.0) << "and went on";
    }
}

// --- water

TEST(ElementScenario, WaterOpensTheLevelLostScreenAndTellsTheBallNothing) {
    // A crate falls in first, then a box tagged "Player", then the ball: only the last two count.
    auto box = [](const char* name, const char* tag, double x, double y) {
        return json{{"name", name},
                    {"tag", tag},
                    {"position", {x, y, 40}},
                    {"components", {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}}}};
    };
    ElementRun run(Scene({box("Crate", "Untagged", 2, 3), box("Stand-in", "Player", -2, 12)}, 12), kHold);
    double crateIn = 0, playerIn = 0;
    run.Until(6.0, [&] {
        const double t = run.world().time().time();
        if (!crateIn && run.world().Find("Crate")->transform().position().y < -5.5f) crateIn = t;
        if (!playerIn && run.world().Find("Stand-in")->transform().position().y < -5.5f) playerIn = t;
    });
    ASSERT_GT(crateIn, 0);
    ASSERT_GT(playerIn, crateIn);
    const auto lost = run.Events("screen", "name", "GameLost");
    ASSERT_FALSE(lost.empty());
    EXPECT_GT(lost.front()["t"].get<double>(), crateIn + 0.1) << "the crate shows nothing";
    EXPECT_NEAR(lost.front()["t"].get<double>(), playerIn, 0.1) << "the player's entry does";
    const auto splashes = run.Events("feedback", "list", "WaterDeath.SplashFeedback");
    ASSERT_EQ(splashes.size(), 2u) << "the player, then the ball";
    EXPECT_LT(splashes.back()["position"][2].get<double>(), 20.0)
        << "the ball went in at the end of its track";
    EXPECT_FALSE(run.ball()->isDead());
    EXPECT_TRUE(run.ball()->pmc->canMove) << "the ball is not killed by the water";
    EXPECT_TRUE(run.Events("feedback", "list", "FXManager.FB_PlayerDeath").empty());
}

// --- the end run

TEST(ElementScenario, TheEndRunCompletesTheLevelAndItStaysWon) {
    // Hold, then keep dragging: after the trigger nothing steers, stops or loses the ball.
    // The row is laid out as the ball comes near; on this short track, from the start.
    ElementRun run(
        Scene({Place("end_run", "EndRun", 0, 12, {{"Layout", {{"RangeSensor", {{"sensorRange", 62}}}}}})},
              12 + 50 + 12),
        "0.55 tap StartButton\n0.7 press 270 300\n4.0 drag 270 300 470 300 2\n7.0 release\n");
    float xAtEnd = 0;
    double endAt = 0;
    // Once three walls have celebrated the screen is put away: the walls after ask for it again.
    bool putAway = false;
    run.Until(14.0, [&] {
        if (!endAt && !run.Events("feedback", "list", "LevelEndTrigger.LevelCompletedFeedback").empty()) {
            endAt = run.world().time().time();
            xAtEnd = run.BallAt().x;
        }
        if (!putAway && run.Events("block", "phase", "celebrated").size() == 3) {
            game::UIManager::UIMInstance->UI_EndGame->DisableGameWinUI();
            putAway = true;
        }
    });
    ASSERT_TRUE(putAway);
    ASSERT_GT(endAt, 0);
    auto* row = run.Find<game::LevelEndMechanic>("Blocks");
    ASSERT_TRUE(row);
    // The row, as the settings asset lays it out.
    std::vector<game::AchievementBlock*> blocks;
    for (rb::Transform* c : row->transform().children())
        if (auto* b = c->gameObject().GetComponent<game::AchievementBlock>()) blocks.push_back(b);
    ASSERT_EQ(blocks.size(), 10u);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_EQ(blocks[k]->KeyIndex, static_cast<int>(k));
        EXPECT_EQ(blocks[k]->TitleDisplay->text, "x" + std::to_string(k + 1));
        EXPECT_NEAR(blocks[k]->transform().localPosition().z, 4.0f + 4.0f * k, 1e-4);
    }
    EXPECT_EQ(row->lastEnteredBlockInt, 9) << "the ball ran through the whole row";
    EXPECT_EQ(run.Events("block", "phase", "celebrated").size(), 10u) << "every end wall celebrates";
    EXPECT_EQ(run.Events("wall", "phase", "exploded").size(), 10u) << "and breaks";
    EXPECT_EQ(run.Screens("GameCompleted"), 2) << "at the trigger, and again at the fourth wall";
    EXPECT_TRUE(game::UIManager::UIMInstance->UI_EndGame->isLevelCompleteUI);
    EXPECT_EQ(run.Screens("GameLost"), 0) << "the level stays won";
    EXPECT_NEAR(run.BallAt().x, xAtEnd, 0.3) << "no steering after the end (the drag would swerve it metres)";
    EXPECT_TRUE(run.ball()->pmc->ForceMove);
    EXPECT_FALSE(run.ball()->psm->AllowMovement);
    EXPECT_GT(run.BallAt().z, 12 + 44.0f) << "the ball ran on to the back wall, released or not";
}

}  // namespace
