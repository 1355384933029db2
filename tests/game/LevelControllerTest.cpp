// The level controller: the distance bar, the shared references and the variant obstacles that
// the level root asks to choose.
#include <gtest/gtest.h>

#include "engine/feedback/ProgressBar.h"
#include "game/ball/BasketBallBrain.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ReferenceManager.h"
#include "game/level/Obstacle_Multi.h"
#include "tests/game/GameTestWorld.h"

namespace {

using namespace game;

// Builds small worlds in code and checks what the level objects do in their first frames. The bar
// tests share one fixture, in which LevelManager reads the z of a ball and of an end marker and
// passes their ratio to a ProgressBar as its target. The other tests cover the static references,
// which a scene's first manager takes and a later one can take once the holder is destroyed, and
// the call from Level to the obstacles directly below it.
struct Bar {
    rb::World world;
    LevelManager* lm;
    rb::ProgressBar* bar;
    rb::GameObject *ball, *end;
    Bar() {
        gametest::Builder b;
        ball = b.Object("Ball");
        end = b.Object("End");
        end->transform().SetPosition({0, 0, 100});
        bar = b.Object("Bar")->AddComponent<rb::ProgressBar>();
        bar->speed = 0;  // jumps to the value
        lm = b.Object("Level")->AddComponent<LevelManager>();
        lm->PlayerPos = ball;
        lm->EndPos = end;
        lm->DistanceProgressBarWidget = bar;
        // The references are assigned before Commit, so the manager has them by the time its
        // objects join the world.
        b.Commit(world);
    }
};

// The expected value is ball z over end z, 25 / 100 = 0.25. The ball's x of 3 and y of 2 must not
// count, as a true distance would give a different ratio.
TEST(LevelManager, DrivesTheBarFromAbsoluteZ) {
    Bar t;
    t.lm->DistanceProgressBar = true;
    t.ball->transform().SetPosition({3, 2, 25});
    gametest::Frames(t.world, 2);
    EXPECT_FLOAT_EQ(t.bar->targetValue(), 0.25f);
}

TEST(LevelManager, LeavesTheBarAloneWhenSwitchedOffOrInactive) {
    for (bool barInactive : {false, true}) {
        Bar t;
        t.lm->DistanceProgressBar = barInactive;  // off with an active bar, or on with an inactive one
        if (barInactive) t.bar->gameObject().SetActive(false);
        // Halfway to the end marker, a working bar would be given 0.5, so a target still at 0
        // shows that nothing was sent.
        t.ball->transform().SetPosition({0, 0, 50});
        gametest::Frames(t.world, 2);
        EXPECT_FLOAT_EQ(t.bar->targetValue(), 0.0f) << barInactive;
    }
}

// With the end at z = 0 the ratio would be 10 / 0, so the manager must skip the update and not
// hand the bar an infinite target.
TEST(LevelManager, AnEndMarkerAtZeroLeavesTheBarAlone) {
    Bar t;
    t.lm->DistanceProgressBar = true;
    t.end->transform().SetPosition({0, 0, 0});
    t.ball->transform().SetPosition({0, 0, 10});
    gametest::Frames(t.world, 2);
    EXPECT_FLOAT_EQ(t.bar->targetValue(), 0.0f);
}

TEST(SharedReferences, TheNewestSceneRegistersAfterTheOldOneIsGone) {
    rb::World world;
    auto* firstLm = world.CreateObject("L1")->AddComponent<LevelManager>();
    auto* firstRm = world.CreateObject("R1")->AddComponent<ReferenceManager>();
    auto* secondLm = world.CreateObject("L2")->AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::lm.Get(), firstLm) << "within a scene the first one registers";
    (void)secondLm;
    world.Destroy(&firstLm->gameObject());
    world.Destroy(&firstRm->gameObject());
    // The frame after Destroy lets the old holders give up the static references. L2 is still
    // alive here, yet the reference goes to L3, the next manager created.
    world.Frame(1.0 / 60.0);
    auto* thirdLm = world.CreateObject("L3")->AddComponent<LevelManager>();
    auto* nextRm = world.CreateObject("R2")->AddComponent<ReferenceManager>();
    EXPECT_EQ(LevelManager::lm.Get(), thirdLm);
    EXPECT_EQ(ReferenceManager::rm.Get(), nextRm);
}

TEST(Level, AsksOnlyDirectChildrenToChoose) {
    rb::World world;
    gametest::Builder b;
    rb::GameObject* root = b.Object("Level");
    root->AddComponent<Level>();
    rb::GameObject* direct = b.Object("Direct", root);
    auto* directMulti = direct->AddComponent<Obstacle_Multi>();
    rb::GameObject* group = b.Object("Group", root);
    rb::GameObject* nested = b.Object("Nested", group);
    auto* nestedMulti = nested->AddComponent<Obstacle_Multi>();
    // With the random choice off and the index fixed at 0, the outcome is known: A stays active
    // and B is switched off.
    for (auto* m : {directMulti, nestedMulti}) {
        m->doRandom = false;
        m->m_InitialIndex = 0;
    }
    rb::GameObject* variantA = b.Object("A", direct);
    rb::GameObject* variantB = b.Object("B", direct);
    directMulti->ObstacleTypes = {variantA, variantB};
    b.Commit(world);
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(variantA->activeSelf());
    EXPECT_FALSE(variantB->activeSelf());
    // Both choose on their own first frame too; the level adds one more call for the direct one.
    EXPECT_EQ(directMulti->ActiveIndex, 0);
    EXPECT_EQ(nestedMulti->ActiveIndex, 0);
}

}  // namespace
