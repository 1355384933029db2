// A quick way back in: the lost screen's RETRY loads the level again, and the pause panel's
// RESTART loads it again from its start, each with the menu after the load.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Text.h"
#include "game/ui/PauseUI.h"
#include "game/ui/UIManager.h"
#include "tests/scenario/PlayedLevel.h"

namespace {

using playtest::Content;
using playtest::PlayRun;

// Adds 1 for each scene_loaded event of this scene in the run's events. The load that opens the
// run counts too, so one reload gives 2.
int Loads(const PlayRun& r, int scene) {
    int n = 0;
    for (const auto& e : r.events()) n += e["event"] == "scene_loaded" && e["index"] == scene;
    return n;
}

TEST(QuickRetry, RetryAfterALossAndRestartFromThePausePanelLoadTheLevelAgain) {
    Content content;
    {
        PlayRun r(content, 3);
        r.Script("0.55 tap StartButton\n0.8 press 270 300\n");  // held into the first danger
        ASSERT_TRUE(r.Until([&] { return r.EndScreenShown(); }, 60));
        ASSERT_EQ(r.FirstEndScreen()->name, "GameLost");
        rb::GameObject* lost = r.world().Find("GameLost");
        ASSERT_NE(lost, nullptr);
        rb::Transform* label = lost->transform().Find("Card/ContinueButton/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->gameObject().GetComponent<rb::Text>()->text(), "RETRY");
        // The first script's press has no release, so its input source is taken away before the
        // next script taps.
        r.world().input().SetSource(nullptr);
        r.For(1.0);
        r.Script("0.1 tap ContinueButton\n");
        r.For(1.5);
        EXPECT_EQ(Loads(r, 3), 2) << "RETRY loads the level again";
        // Only events with shown true count, so hiding the menu adds nothing: one for the first
        // load, one for the reload.
        int menus = 0;
        for (const auto& e : r.events())
            menus += e["event"] == "screen" && e["name"] == "MainMenu" && e["shown"] == true;
        EXPECT_EQ(menus, 2) << "the menu comes up after the load";
    }
    {
        PlayRun r(content, 1);
        r.Script("0.8 tap StartButton\n1.0 press 270 300\n3.5 release\n");
        r.For(4.0);
        // Past 5 here, the ball can be below 2 later only if it was put back, not because it never
        // moved.
        const float far = r.BallPosition().z;
        ASSERT_GT(far, 5.0f) << "the ball is under way";
        // The 0.6 s between the taps gives the panel time to open before its button is tapped.
        r.Script("4.2 tap PauseButton\n4.8 tap RestartButton\n");  // the script's clock is the run's
        r.For(2.0);
        EXPECT_EQ(r.Count("button", "name", "RestartButton"), 1);
        EXPECT_EQ(Loads(r, 1), 2) << "RESTART loads the level again";
        EXPECT_LT(r.BallPosition().z, 2.0f) << "from its start";
        EXPECT_FALSE(r.world().time().timeScale() == 0.0f) << "time runs again after the restart";
    }
}

// A phone in the browser: no keyboard, and otherwise no input.
class NoKeys final : public rb::InputSource {
  public:
    // Clears only the keyboard flag and leaves the rest of the frame as it came.
    void Poll(rb::InputFrame& frame, double) override { frame.keyboard = false; }
};

TEST(QuickRetry, ThePausePanelNamesKeysOnlyWhereThereIsAKeyboard) {
    Content content;
    for (const bool keys : {true, false}) {
        PlayRun r(content, 1);
        if (!keys) r.world().input().SetSource(std::make_unique<NoKeys>());
        r.For(1.0);
        game::UIManager* ui = game::UIManager::UIMInstance.Get();
        ASSERT_NE(ui, nullptr);
        // The game is started and paused by direct calls, since a run with NoKeys has no input to
        // tap with.
        ui->ButtonPress_OnLoad_StartGameUI();
        ui->UI_PauseUI->StartPause();
        r.For(0.5);
        rb::GameObject* hint = r.world().Find("KeysHint");
        ASSERT_NE(hint, nullptr);
        // The hint object must be active in both cases. Only its Text is switched off, so a closed
        // panel cannot pass for a hidden hint.
        ASSERT_TRUE(hint->activeInHierarchy()) << "the panel is up";
        EXPECT_EQ(hint->GetComponent<rb::Text>()->enabled(), keys) << (keys ? "with" : "without") << " keys";
    }
}

}  // namespace
