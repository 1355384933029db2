// The twelve shipped levels played through, in-process and headless: the built-in player wins
// each of them (over a few seeds, so the variant obstacles and the player's timing change), and a
// careless player who holds all the way and never steers loses each of them, though never within
// its first five seconds: no danger is met that soon by a ball that is only held.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/LevelRun.h"

namespace {

namespace fs = std::filesystem;

// The first end-of-level screen of a run of `level`, or "" when none came within `seconds`.
std::string FirstEndScreen(int level, std::uint64_t seed, bool autoplay, double seconds = 90) {
    app::LevelRunRequest request;
    request.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string();
    request.scene = level;
    request.seed = seed;
    request.player = autoplay ? app::Player::BuiltIn : app::Player::Careless;
    request.limitSeconds = seconds;
    const app::LevelRunResult r = app::PlayLevel(request);
    switch (r.end) {
        case app::LevelRunResult::End::Won:
            return "GameCompleted";
        case app::LevelRunResult::End::Lost:
            return "GameLost";
        case app::LevelRunResult::End::TimedOut:
            return "";
        case app::LevelRunResult::End::Failed:
            break;
    }
    return "cannot open: " + r.error;
}

constexpr int kLevels = 12;  // build indices 1 to 12

TEST(LevelsPlay, TheBuiltInPlayerWinsEveryLevel) {
    for (int level = 1; level <= kLevels; ++level)
        for (std::uint64_t seed : {1u, 2u, 3u})
            EXPECT_EQ(FirstEndScreen(level, seed, true), "GameCompleted")
                << "level " << level << ", seed " << seed;
}

TEST(LevelsPlay, ACarelessPlayerLosesEveryLevel) {
    for (int level = 1; level <= kLevels; ++level)
        EXPECT_EQ(FirstEndScreen(level, 1, false), "GameLost") << "level " << level;
}

TEST(LevelsPlay, AHeldBallIsNotLostInItsFirstFiveSeconds) {
    app::LevelContent content((fs::path(REBOUND_SOURCE_DIR) / "content").string());
    ASSERT_TRUE(content.ok()) << content.error();
    for (int level = 1; level <= kLevels; ++level) {
        app::LevelRun run(content, {.scene = level});
        ASSERT_TRUE(run.ok()) << run.error();
        std::string error;
        // START as soon as the menu is up, then held in the middle, never steered.
        ASSERT_TRUE(run.Script("0.55 tap StartButton\n0.6 press 270 600\n", error)) << error;
        double startedAt = -1, lostAt = -1;
        run.Listen([&](const nlohmann::json& e) {
            const std::string event = e.value("event", "");
            if (event == "button" && e.value("name", "") == "StartButton" && startedAt < 0)
                startedAt = e["t"];
            // The moment of the loss: the ball's death (its effect) or the lost screen, whichever
            // comes first.
            const std::string list = event == "feedback" ? e.value("list", "") : "";
            const bool death = list == "FXManager.FB_PlayerDeath" || list == "WaterDeath.SplashFeedback";
            const bool lost =
                event == "screen" && e.value("name", "") == "GameLost" && e.value("shown", false);
            if ((death || lost) && lostAt < 0) lostAt = e["t"];
        });
        run.Until([&] { return lostAt >= 0 || (startedAt >= 0 && run.Now() > startedAt + 5.0); }, 10.0);
        run.Listen(nullptr);
        ASSERT_GE(startedAt, 0) << "level " << level << ": START was never pressed";
        if (lostAt >= 0)
            ADD_FAILURE() << "level " << level << ": lost " << lostAt - startedAt << " s after START";
    }
}

}  // namespace
