// The interface and the level loop, played on small real scenes that carry the shipped game
// manager template (its screens, controls and feedback lists): the menu after each load, the
// start, the end screens and their continue buttons, pause and settings, and the analytics
// reports. Controls are tapped by name, as an input script does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/feedback/ProgressBar.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/PauseUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/progressBar.h"
#include "tests/game/GameTestWorld.h"

namespace fs = std::filesystem;

namespace {

using namespace game;

// A build of three tiny levels, each with the shipped interface template, a level manager with a
// distance bar, a "Ball" and an end marker at z = 100.
const fs::path& ContentDir() {
    // The folder is built on the first call and shared by the games of this process. The process
    // id in its name keeps test processes running at the same time apart, and leftovers under the
    // same name are removed first.
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("rebound-ui-content-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "templates");
        for (const char* t : {"game_manager.json", "debug_overlay.json"})  // the first places the second
            fs::copy_file(fs::path(REBOUND_SOURCE_DIR) / "content/templates" / t, d / "templates" / t);
        // The order in this list gives the build index, so l1, l2 and l3 are scenes 0, 1 and 2.
        std::ofstream(d / "build.json")
            << R"({"scenes": ["scenes/l1.json", "scenes/l2.json", "scenes/l3.json"]})";
        // The three files have the same text, so tests tell levels apart by the active scene
        // index. With the ball starting at z 0 and the end marker at 100, the ball's z reads
        // directly as a percentage of the way.
        for (int i = 1; i <= 3; ++i)
            std::ofstream(d / ("scenes/l" + std::to_string(i) + ".json")) << R"({"objects": [
  {"template": "templates/game_manager.json", "overrides": {".": {"GameManager": {"LastLevelIndex": 3}}}},
  {"name": "Ball", "position": [0, 0, 0]},
  {"name": "End", "position": [0, 0, 100]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Distance", "components": [{"type": "RectLayout"}, {"type": "ProgressBar", "speed": 0}]}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager", "PlayerPos": "Ball", "EndPos": "End",
    "DistanceProgressBar": true, "DistanceProgressBarWidget": "Hud/Distance"}]}
]})";
        return d;
    }();
    return dir;
}

// Taps and keys for the next frame, as an input script gives them.
class QueuedInput final : public rb::InputSource {
  public:
    void Poll(rb::InputFrame& frame, double) override {
        // The lists are handed over once, so a tap or key lasts for a single frame. A moved-from
        // vector has no guaranteed content, hence the explicit clear afterwards.
        frame.taps = std::move(taps);
        frame.keysPressed = std::move(keys);
        taps.clear();
        keys.clear();
    }
    std::vector<std::string> taps;
    std::vector<rb::Key> keys;
};

// Runs a headless session on the small build and records its trace. Tests act through Tap, Key or
// the screens' own methods, advance frames, then look at live objects or at the recorded events.
struct Game {
    app::Session s;
    // Not owned: the world's input holds the source, and this pointer only serves to queue taps
    // and keys.
    QueuedInput* input = nullptr;
    // Trace events in the order they were reported, from the moment the constructor sets the
    // listener. Tests remember the size before an action and scan from there to see only its
    // effects.
    std::vector<nlohmann::json> events;
    fs::path data;

    explicit Game(int scene = 0) {
        static int runs = 0;
        // Each game gets its own empty data folder, so settings and analytics stored by one test
        // cannot reach another. The settings test depends on starting with nothing stored.
        data = fs::temp_directory_path() /
               ("rebound-ui-data-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(data);
        app::Options o;
        o.headless = true;
        o.scene = scene;
        o.seed = 1;
        o.contentDir = ContentDir().string();
        o.dataDir = data.string();
        std::string error;
        EXPECT_EQ(app::OpenSession(o, s, error), 0) << error;
        auto q = std::make_unique<QueuedInput>();
        // The raw pointer must be taken before the move below, which leaves q empty.
        input = q.get();
        w().input().SetSource(std::move(q));
        // The listener captures this, so a Game must stay where it was constructed: it must not be
        // copied or moved while the session can report.
        w().trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    ~Game() { fs::remove_all(data); }
    rb::World& w() { return *s.world; }
    void Frames(int n) { gametest::Frames(w(), n); }
    // Rounds to whole frames at 60 a second: 0.6 gives 36 frames and 0.05 gives 3.
    void Seconds(double t) { Frames(static_cast<int>(std::lround(t * 60.0))); }
    void Tap(const std::string& name) {
        // The tap is polled in the one frame run here. A scene load that it requests may need
        // another frame, which is why tests run one more before reading the scene index.
        input->taps.push_back(name);
        Frames(1);
    }
    void Key(rb::Key k) {
        input->keys.push_back(k);
        Frames(1);
    }
    // The static instance is read afresh on each call, so tests need not hold a reference across a
    // scene load. An instance must exist, as null is not checked.
    UIManager& ui() { return *UIManager::UIMInstance; }
    GameManager& gm() { return *GameManager::GameManagerInstance; }
    PauseUI& pause() { return *ui().UI_PauseUI; }
    SettingsUI& settings() { return *ui().UI_Settings; }
    // From a fresh load to the start of play.
    void ToPlay() {
        // The menu comes 0.5 s after the load, so 0.6 s leaves a few frames to spare before its
        // start button is tapped.
        Seconds(0.6);
        Tap("StartButton");
    }
    std::vector<nlohmann::json> Named(const std::string& event) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["event"] == event) out.push_back(e);
        return out;
    }
    double LastTime(const std::string& event, const std::string& name = {}, bool shown = true) const {
        // Stays -1 when nothing matches; otherwise later matches overwrite earlier ones. The shown
        // argument counts only when a name is given, and an event without a "shown" field is taken
        // as not shown.
        double t = -1;
        for (const auto& e : events)
            if (e["event"] == event &&
                (name.empty() || (e.value("name", "") == name && e.value("shown", false) == shown)))
                t = e["t"];
        return t;
    }
    // Gives null when the name is not found, which tests use to check that a closed panel's
    // contents are gone.
    rb::GameObject* Object(const std::string& name) { return w().Find(name); }
};

// Each load must start the menu's delay anew. With loads 0.3 s apart, a delay left over from the
// first would show the menu 0.2 s after the second, and a second menu event would appear as well.
TEST(UiLoop, TheMenuComesHalfASecondOfGameTimeAfterTheLatestLoadNeverEarlier) {
    const struct {
        const char* what;
        bool paused;        // the load comes while the game is paused
        double secondLoad;  // a second load this long after the first (0: none)
    } cases[] = {
        {"a plain load", false, 0}, {"a load while paused", true, 0}, {"two loads 0.3 s apart", false, 0.3}};
    for (const auto& c : cases) {
        Game g(1);
        g.ToPlay();
        if (c.paused) {
            g.Tap("PauseButton");
            // The pause takes 0.1 s of real time to arrive, so the time scale is only checked
            // after waiting.
            g.Seconds(0.3);
            ASSERT_EQ(g.w().time().timeScale(), 0.0f) << c.what;
        }
        // The count is taken after ToPlay, so the menu shown for the first start is not counted
        // below.
        const std::size_t before = g.events.size();
        g.gm().RestartLevel();
        g.Frames(1);
        const double loaded = g.LastTime("scene_loaded");
        if (c.secondLoad > 0) {
            g.Seconds(c.secondLoad);
            g.gm().RestartLevel();
            g.Frames(1);
        }
        const double latest = g.LastTime("scene_loaded");
        EXPECT_FALSE(g.ui().UI_MainMenuUI->isShown()) << c.what << ": every screen is hidden at the load";
        // A game that still says it is paused while time runs would be contradictory, so the two
        // may not occur together right after the load.
        EXPECT_FALSE(g.pause().isPaused() && g.w().time().timeScale() > 0) << c.what;
        g.Seconds(2);
        // The menu was shown once after the latest load (not after an earlier one), 0.5 s of
        // game time later, and the game is not started then.
        int menus = 0;
        double at = -1;
        for (std::size_t i = before; i < g.events.size(); ++i)
            if (g.events[i]["event"] == "screen" && g.events[i]["name"] == "MainMenu" &&
                g.events[i]["shown"] == true)
                ++menus, at = g.events[i]["t"];
        EXPECT_EQ(menus, 1) << c.what;
        EXPECT_NEAR(at - latest, 0.5, 1.0 / 60 + 1e-6) << c.what;
        // Together with the check above this limits the delay to between 0.5 s and one frame more:
        // it may be late by the frame that notices it, but not early.
        EXPECT_GE(at - latest, 0.5 - 1e-6) << c.what << ": never earlier";
        EXPECT_GT(latest, loaded - 1e-9);
        EXPECT_FALSE(g.gm().GameStarted) << c.what;
        EXPECT_EQ(g.w().time().timeScale(), 1.0f) << c.what << ": hiding the pause screen runs time again";
        EXPECT_FALSE(g.pause().isPaused()) << c.what;
    }
}

// Plays a win and then a loss, and compares the whole sequence of reports. Three loads give two
// level_started each and the two endings one level_finished each, eight in all.
TEST(UiLoop, AnalyticsOfAWinAndALoss) {
    Game g(1);
    g.ToPlay();
    g.ui().OnLoad_GameCompletedUI();  // as the ball's level end does
    g.ui().OnLoad_GameCompletedUI();  // and the end walls again
    g.Seconds(1);
    g.Tap("ContinueButton");
    // The tap only requests the load; this extra frame lets it happen before the scene index is
    // read.
    g.Frames(1);
    EXPECT_EQ(g.w().activeSceneIndex(), 1 + 1) << "a win loads the next level";
    g.ToPlay();
    g.ui().OnLoad_GameLostUI();
    g.Seconds(1);
    g.Tap("ContinueButton");
    g.Frames(1);
    EXPECT_EQ(g.w().activeSceneIndex(), 2) << "a loss loads the same level";
    g.ToPlay();

    // Started twice per play with the same number; finished with the number of the level just
    // played, before the advance counts.
    const char* expected[] = {R"({"level":"0","name":"level_started"})",  // the load
                              R"({"level":"0","name":"level_started"})",  // the start button
                              R"({"completed":true,"name":"level_finished","score":0.0})",
                              R"({"level":"1","name":"level_started"})",
                              R"({"level":"1","name":"level_started"})",
                              R"({"completed":false,"name":"level_finished","score":1.0})",
                              R"({"level":"1","name":"level_started"})",
                              R"({"level":"1","name":"level_started"})"};
    const auto reports = g.Named("analytics");
    // This must stop the test on a mismatch, because the loop below uses the report's index to
    // read the expected array.
    ASSERT_EQ(reports.size(), std::size(expected));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        nlohmann::json r = reports[i];
        // Time, frame and event kind are removed so the rest can be compared as a whole; an
        // additional or missing field then fails the test too.
        r.erase("t"), r.erase("frame"), r.erase("event");
        EXPECT_EQ(r, nlohmann::json::parse(expected[i])) << "report " << i;
    }
    // The same events reached the analytics file.
    std::ifstream file(g.data / "analytics.jsonl");
    int lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    EXPECT_EQ(lines, static_cast<int>(std::size(expected)));
    // The complete screen's entrance played once for the two requests.
    int entrances = 0;
    // The comparison adds 1 for a match and 0 otherwise. A second request that replayed the
    // entrance would make the total 2.
    for (const auto& e : g.Named("feedback")) entrances += e["list"] == "EndGameUIs.FB_OnLevelCompleted";
    EXPECT_EQ(entrances, 1);
}

// Starts on the last scene of the build, so winning it leaves no next level to load.
TEST(UiLoop, PastTheLastLevelTheGameGoesOnAndTheMenuSaysSo) {
    Game g(2);
    g.ToPlay();
    EXPECT_EQ(g.Object("Cleared")->GetComponent<rb::Text>()->text(), "");
    g.ui().OnLoad_GameCompletedUI();
    g.Tap("ContinueButton");
    g.Seconds(1);
    // LastLevelIndex 3: past level 2 the random pick lies in [2, 3), level 2 again.
    EXPECT_EQ(g.w().activeSceneIndex(), 2);
    EXPECT_TRUE(g.gm().finishedLastLevel);
    // The text counts 2 levels although the build lists three scenes and LastLevelIndex is 3.
    EXPECT_EQ(g.Object("Cleared")->GetComponent<rb::Text>()->text(), "ALL 2 LEVELS CLEARED - PLAYING ON!");
    EXPECT_EQ(g.Object("Title")->GetComponent<rb::Text>()->text(), "LEVEL 2");
}

TEST(UiLoop, TheLostScreenSaysHowFarTheBallGot) {
    Game g(1);
    g.ToPlay();
    g.Object("Ball")->transform().SetPosition({0, 0, 37.5f});
    // The distance bar has to run with the ball's new position before the lost screen reads how
    // far it got.
    g.Frames(2);
    g.ui().OnLoad_GameLostUI();
    g.Frames(1);
    rb::GameObject* lost = g.Object("GameLost");
    ASSERT_TRUE(lost);
    // The ball is at 37.5 of 100, and the text shows 37: the fraction is cut off, not rounded up
    // to 38.
    EXPECT_EQ(lost->transform().Find("Card/Sub")->gameObject().GetComponent<rb::Text>()->text(),
              "YOU GOT 37% OF THE WAY");
}

TEST(UiLoop, SettingsHideTheMenuAndTheirSwitchesStartOffWithNothingStored) {
    Game g(1);
    g.Seconds(0.6);
    g.Tap("SettingsButton");
    EXPECT_FALSE(g.ui().UI_MainMenuUI->isShown()) << "settings hide the menu";
    // Reads the label a switch shows to the player, its child named "State", rather than the
    // stored setting.
    auto stateText = [&](const char* sw) {
        return g.Object(sw)->transform().Find("State")->gameObject().GetComponent<rb::Text>()->text();
    };
    EXPECT_EQ(stateText("SoundSwitch"), "OFF") << "the switch comes up showing its state";
    // The menu is still fading out, but takes no more taps: no start from under the settings.
    g.Tap("StartButton");
    EXPECT_FALSE(g.gm().GameStarted);
    // The refused tap is reported in the log, which shows that the button was found and turned the
    // tap down, not that the name was missing.
    EXPECT_NE(g.Named("log").back()["text"].get<std::string>().find("takes no taps"), std::string::npos);
    g.Seconds(0.5);
    EXPECT_FALSE(g.Object("StartButton")) << "the menu's contents are gone once its exit has played";
    EXPECT_TRUE(g.settings().isOpen);
    auto* audio = g.w().GetSystem<rb::AudioSystem>();
    // Nothing stored: both switches read off, although their defaults are on.
    EXPECT_FALSE(g.settings().hapticsOn());
    EXPECT_FALSE(g.settings().soundOn());
    EXPECT_EQ(
        g.Object("SoundSwitch")->transform().Find("State")->gameObject().GetComponent<rb::Text>()->text(),
        "OFF");
    // The rows run in order on one game, so each press starts from the state the row before it
    // left. Sound ends switched on, which is why audio stays unpaused through both haptics rows.
    const struct {
        const char* tap;
        const char* list;
        const char* key;
        int stored;
        bool audioPaused;
    } presses[] = {
        {"SoundSwitch", "SettingsUI.FB_ON_Sound", "UseSound", 1, false},  // first press: on, audible
        {"SoundSwitch", "SettingsUI.FB_OFF_Sound", "UseSound", 0, true},  // SetSound(true) silences
        {"SoundSwitch", "SettingsUI.FB_ON_Sound", "UseSound", 1, false},
        {"HapticsSwitch", "SettingsUI.FB_ON_Haptics", "UseHaptics", 1, false},
        {"HapticsSwitch", "SettingsUI.FB_OFF_Haptics", "UseHaptics", 0, false},
    };
    for (const auto& p : presses) {
        const std::size_t before = g.events.size();
        g.Tap(p.tap);
        std::string played;
        // Later feedback events overwrite earlier ones, so this ends as the last list played by
        // the tap.
        for (std::size_t i = before; i < g.events.size(); ++i)
            if (g.events[i]["event"] == "feedback") played = g.events[i]["list"];
        EXPECT_EQ(played, p.list) << p.tap;
        // The fallback of -1 keeps a setting that was never stored apart from one stored as 0.
        EXPECT_EQ(g.w().settings().GetInt(p.key, -1), p.stored) << p.tap;
        EXPECT_EQ(audio->globalPause(), p.audioPaused) << p.tap;
    }
    g.Tap("SoundSwitch");  // off again
    g.Seconds(0.5);
    EXPECT_EQ(
        g.Object("SoundSwitch")->transform().Find("State")->gameObject().GetComponent<rb::Text>()->text(),
        "OFF");
    // A sound while switched off is silent.
    const std::size_t before = g.events.size();
    g.Tap("CloseButton");
    int clicks = 0, muted = 0;
    for (std::size_t i = before; i < g.events.size(); ++i)
        if (g.events[i]["event"] == "sound") ++clicks, muted += g.events[i].value("muted", false);
    // Needed for the next check to mean something: with no sounds at all, 0 muted out of 0 would
    // pass.
    EXPECT_GT(clicks, 0);
    EXPECT_EQ(muted, clicks);
    // Closing brings the menu back, and it works.
    EXPECT_TRUE(g.ui().UI_MainMenuUI->isShown());
    EXPECT_FALSE(g.settings().isOpen);
    g.Seconds(0.5);
    EXPECT_FALSE(g.Object("CloseButton"));
    g.Tap("StartButton");
    EXPECT_TRUE(g.gm().GameStarted);
}

// Pausing and resuming each take effect 0.1 s after the key, measured on the unscaled clock
// because game time does not advance while paused. The last row resumes before the pause has
// arrived.
TEST(UiLoop, PauseTakesATenthOfASecondOfRealTimeBothWays) {
    const struct {
        const char* what;
        rb::Key pauseKey;  // Count: the pause button
        double resumeAfter;
    } cases[] = {{"button, resume later", rb::Key::Count, 0.5},
                 {"Escape, resume later", rb::Key::Escape, 0.5},
                 {"P, resume within 0.1 s", rb::Key::P, 0.05}};
    for (const auto& c : cases) {
        Game g(1);
        g.ToPlay();
        if (c.pauseKey == rb::Key::Count)
            g.Tap("PauseButton");
        else
            g.Key(c.pauseKey);
        const double pressed = g.w().time().unscaledTime();
        // Runs until the given real time after the pause was pressed, not after the previous call.
        // The small tolerance keeps rounding from adding a frame.
        auto at = [&](double real) {
            while (g.w().time().unscaledTime() < pressed + real - 1e-9) g.Frames(1);
        };
        at(0.08);
        EXPECT_EQ(g.w().time().timeScale(), 1.0f) << c.what << ": still running before 0.1 s";
        EXPECT_FALSE(g.pause().isPaused()) << c.what;
        if (c.resumeAfter < 0.1) {
            // At 0.05 s the pause is still under way, so this second press starts a resume
            // alongside it. Half a second later both have finished, and the game must be running.
            at(c.resumeAfter);
            g.Key(rb::Key::P);
            g.Seconds(0.5);
            EXPECT_EQ(g.w().time().timeScale(), 1.0f) << c.what << ": the resume, started last, wins";
            EXPECT_FALSE(g.pause().isPaused()) << c.what;
            continue;
        }
        at(0.12);
        EXPECT_EQ(g.w().time().timeScale(), 0.0f) << c.what;
        EXPECT_TRUE(g.pause().isPaused()) << c.what;
        at(0.4);
        // The panel's entrance runs on real time while game time stands still.
        EXPECT_FLOAT_EQ(rb::CanvasGroup::AlphaOf(*g.Object("Panel")), 1.0f) << c.what;
        const double frozen = g.w().time().time();
        at(c.resumeAfter);
        // Exact equality is intended: with a time scale of 0, nothing is added to game time over
        // these frames.
        EXPECT_EQ(g.w().time().time(), frozen) << c.what << ": game time stood still";
        // Taken before the key's own frame, so that frame counts towards the 0.08 s below. Three
        // more frames then carry the clock past 0.1 s, where time must run again.
        const double resumed = g.w().time().unscaledTime();
        g.Key(rb::Key::Escape);
        while (g.w().time().unscaledTime() < resumed + 0.08) g.Frames(1);
        EXPECT_EQ(g.w().time().timeScale(), 0.0f) << c.what;
        g.Seconds(0.05);
        EXPECT_EQ(g.w().time().timeScale(), 1.0f) << c.what;
        EXPECT_FALSE(g.pause().isPaused()) << c.what;
        g.Seconds(0.3);
        EXPECT_FALSE(g.Object("Panel")) << c.what << ": the panel closed";
    }
}

TEST(UiLoop, ResetListsOfHiddenScreensAreSilent) {
    Game g(1);
    g.ToPlay();
    const std::size_t before = g.events.size();
    g.gm().RestartLevel();  // every screen's hide and reset runs; only the pause screen showed
    // Waiting 0.3 s stays short of the 0.5 s at which the menu appears, so sounds of the menu's
    // own entrance cannot be counted here.
    g.Seconds(0.3);
    int whooshes = 0;
    for (std::size_t i = before; i < g.events.size(); ++i)
        whooshes += g.events[i]["event"] == "sound" && g.events[i]["name"] == "whoosh";
    EXPECT_EQ(whooshes, 0);
}

TEST(ProgressBar, FillsByTheWayFromStartToEndMarker) {
    const struct {
        // The fill is (player - start) / (end - start), kept within 0 and 1. For 10, 110 and 35
        // that is 25 / 100 = 0.25; 0 lies before the start and gives 0, 200 lies beyond the end
        // and gives 1. Markers at the same place give 0 instead of a division by zero.
        float start, end, player, fill;
    } cases[] = {
        {10, 110, 35, 0.25f}, {10, 110, 0, 0}, {10, 110, 200, 1}, {10, 110, 110, 1}, {50, 50, 60, 0}};
    for (const auto& c : cases) {
        rb::World world;
        gametest::Builder b;
        rb::GameObject* start = b.Object("Start");
        rb::GameObject* end = b.Object("End");
        rb::GameObject* player = b.Object("Player");
        start->transform().SetPosition({0, 0, c.start});
        end->transform().SetPosition({0, 0, c.end});
        player->transform().SetPosition({0, 0, c.player});
        // The markers get renderers so the test can see the bar switch them off.
        auto* startRenderer = start->AddComponent<rb::MeshRenderer>();
        auto* endRenderer = end->AddComponent<rb::MeshRenderer>();
        rb::GameObject* ui = b.Object("Bar");
        auto* mask = ui->AddComponent<rb::Image>();
        auto* bar = ui->AddComponent<progressBar>();
        bar->mask = mask;
        // One image serves as both mask and fill, so the fill amount and the colour can be read
        // from the same object.
        bar->fill = mask;
        bar->color = {1, 0, 0, 1};
        bar->PlayerTransform = player;
        bar->StartPointTransform = start;
        bar->EndPointTransform = end;
        b.Commit(world);
        world.Frame(1.0 / 60);
        EXPECT_FLOAT_EQ(mask->fillAmount(), c.fill) << c.player;
        EXPECT_EQ(mask->color, (rb::Color{1, 0, 0, 1}));
        EXPECT_FALSE(startRenderer->enabled());
        EXPECT_FALSE(endRenderer->enabled());
        // The markers are read once.
        end->transform().SetPosition({0, 0, c.end + 1000});
        world.Frame(1.0 / 60);
        EXPECT_FLOAT_EQ(mask->fillAmount(), c.fill);
    }
}

}  // namespace
