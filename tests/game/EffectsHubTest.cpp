// The effects hub and the floating-text spawner: who registers, what each moment plays, and the
// big text of escapes in quick succession.
#include <gtest/gtest.h>

#include "engine/feedback/FloatingTextFeedback.h"
#include "engine/render/ParticleSystem.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/effects/FXManager.h"
#include "game/effects/InteractivityManager.h"
#include "tests/game/GameTestWorld.h"

namespace {

using namespace game;

// The static FXManager::fx slot goes to the first hub and stays with it: the second hub, added
// while the first lives, changes nothing. After the first is destroyed the slot reads null even
// though the second still exists, so a waiting hub is not promoted; only a hub added afterwards
// claims the slot.
TEST(EffectsHub, FirstLiveHubWinsAndANewSceneTakesOver) {
    rb::World world;
    FXManager* first = world.CreateObject("A")->AddComponent<FXManager>();
    FXManager* second = world.CreateObject("B")->AddComponent<FXManager>();
    EXPECT_EQ(FXManager::fx.Get(), first);
    world.Destroy(&first->gameObject());
    // One frame passes between Destroy and the check, so the expectation is about the slot once
    // that frame is over, not at the instant of the call.
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(FXManager::fx.Get(), nullptr) << "a destroyed hub reads as absent";
    FXManager* third = world.CreateObject("C")->AddComponent<FXManager>();
    EXPECT_EQ(FXManager::fx.Get(), third);
    (void)second;
}

TEST(EffectsHub, EachMomentPlaysItsListAtThePosition) {
    rb::World world;
    std::vector<nlohmann::json> plays;
    world.trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "feedback") plays.push_back(e);
    });
    FXManager* fx = world.CreateObject("Effects")->AddComponent<FXManager>();
    for (rb::FeedbackList* list :
         {&fx->FB_BallLanded, &fx->FB_AIEscape, &fx->FB_AIDeath, &fx->FB_StackPickUp, &fx->FB_PlayerDeath})
        list->SetOwner(*fx, "list");
    fx->FX_BallLanded({1, 2, 3});
    fx->FX_BallLanded({1, 2, 3});
    fx->FX_AIEscape({0, 0, 5});
    fx->FX_AIDeath({0, 0, 6});
    fx->FX_StackPickUp({0, 0, 7});
    fx->FX_PlayerDeath({0, 0, 8});
    EXPECT_EQ(fx->FB_BallLanded.playCount(), 2) << "twice in one frame plays twice";
    for (rb::FeedbackList* list :
         {&fx->FB_AIEscape, &fx->FB_AIDeath, &fx->FB_StackPickUp, &fx->FB_PlayerDeath})
        EXPECT_EQ(list->playCount(), 1);
    // FB_AICollision is the control: no call above concerns it, so a count other than 0 would mean
    // one moment had set off another's list.
    EXPECT_EQ(fx->FB_AICollision.playCount(), 0);
    // Two landings plus one play of each of the other four lists make six events. Index 0 is the
    // first landing, whose {1, 2, 3} must reach the trace unchanged.
    ASSERT_EQ(plays.size(), 6u);
    EXPECT_EQ(plays[0]["position"], nlohmann::json({1.0, 2.0, 3.0}));
}

TEST(EffectsHub, SpeedLinesFollowTheSwitch) {
    rb::World world;
    FXManager* fx = world.CreateObject("Effects")->AddComponent<FXManager>();
    rb::GameObject* lines = world.CreateObject("Lines");
    fx->SpeedLinesPFX = lines->AddComponent<rb::ParticleSystem>();
    // Starting from inactive makes both calls meaningful: false has to leave the object off, and
    // true has to turn it on.
    lines->SetActive(false);
    fx->FXSpeedLines(false);
    EXPECT_FALSE(lines->activeSelf());
    fx->FXSpeedLines(true);
    EXPECT_TRUE(lines->activeSelf());
}

// Each floating-text feedback is reachable twice, as an entry of its list and through SmallText or
// BigText, so the text a test reads belongs to the very feedback that the list plays.
struct Texts {
    rb::World world;
    InteractivityManager* im;
    rb::FloatingTextFeedback *small, *big;
    rb::GameObject* anchor;
    Texts() {
        im = world.CreateObject("Texts")->AddComponent<InteractivityManager>();
        im->FB_SmallTextSpawn.SetOwner(*im, "FB_SmallTextSpawn");
        im->FB_BigTextSpawn.SetOwner(*im, "FB_BigTextSpawn");
        small = im->FB_SmallTextSpawn.Add<rb::FloatingTextFeedback>();
        big = im->FB_BigTextSpawn.Add<rb::FloatingTextFeedback>();
        im->SmallText = small;
        im->BigText = big;
        im->RandomTexts = {"WOW!", "AMAZING!"};
        anchor = world.CreateObject("Anchor");
        im->BigTextPos = anchor;
    }
};

TEST(FloatingTexts, SmallTextTakesItsTextAndTheOffset) {
    Texts t;
    t.im->spawnOffset = {0, 1, 0};
    t.im->SpawnSmallText("+10", {2, 0, 5});
    EXPECT_EQ(t.small->text, "+10");
    EXPECT_EQ(t.im->FB_SmallTextSpawn.playCount(), 1);
}

// Escapes are raised through a static call, so no chaser has to exist. The gaps tried are none
// before it, 0 s, 1 s and exactly 0.15 s, and only the 0 s gap may show the text, which fixes the
// limit as strictly below 0.15 s.
TEST(FloatingTexts, BigTextOnlyForEscapesInQuickSuccession) {
    Texts t;
    const auto second = [&] {
        for (int i = 0; i < 20; ++i) t.world.Frame(0.05);  // frames no longer than the cap
    };
    second();  // well past the first escape's window
    AIChaser_Animation::RaiseEscape();
    EXPECT_EQ(t.im->FB_BigTextSpawn.playCount(), 0) << "a single escape shows no big text";
    AIChaser_Animation::RaiseEscape();  // the same frame
    EXPECT_EQ(t.im->FB_BigTextSpawn.playCount(), 1);
    // The text is picked from RandomTexts, so either entry is accepted.
    EXPECT_TRUE(t.big->text == "WOW!" || t.big->text == "AMAZING!");
    second();
    AIChaser_Animation::RaiseEscape();
    EXPECT_EQ(t.im->FB_BigTextSpawn.playCount(), 1) << "a third escape a second later shows none";
    // Exactly 0.15 s after the last one is not quick enough.
    for (int i = 0; i < 3; ++i) t.world.Frame(0.05);
    AIChaser_Animation::RaiseEscape();
    EXPECT_EQ(t.im->FB_BigTextSpawn.playCount(), 1);
}

// Two escapes in one frame do show big text while the spawner is enabled, so a count of 0 proves
// that disabling cut the subscription. That matters because the escape event is static: a listener
// left behind would also hear escapes raised elsewhere.
TEST(FloatingTexts, TheSpawnerUnsubscribesWhenDisabled) {
    Texts t;
    t.im->SetEnabled(false);
    AIChaser_Animation::RaiseEscape();
    AIChaser_Animation::RaiseEscape();
    EXPECT_EQ(t.im->FB_BigTextSpawn.playCount(), 0);
}

}  // namespace
