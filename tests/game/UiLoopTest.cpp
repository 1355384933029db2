// The interface and the level loop, played on small real scenes that carry the shipped game
// manager template (its screens, controls and feedback lists): the menu after each load, the
// start, the end screens and their continue buttons, pause and settings, and the analytics
// reports. Controls are tapped by name, as an input script does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/feedback/ProgressBar.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/devtools/Autoplay.h"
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

// A build of four tiny scenes, each with the shipped interface template (counting two levels,
// LastLevelIndex 3), a level manager with a distance bar, a "Ball" and an end marker at z = 100.
const fs::path& ContentDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("rebound-ui-content-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "templates");
        for (const char* t : {"game_manager.json", "debug_overlay.json"})  // the first places the second
            fs::copy_file(fs::path(REBOUND_SOURCE_DIR) / "content/templates" / t, d / "templates" / t);
        std::ofstream(d / "build.json")
            << R"({"scenes": ["scenes/l1.json", "scenes/l2.json", "scenes/l3.json", "scenes/l4.json"]})";
        for (int i = 1; i <= 4; ++i)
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

    // `stored`: settings stored before the run, as an earlier run left them.
    explicit Game(int scene = 0, const std::vector<std::pair<std::string, int>>& stored = {},
                  const fs::path& content = ContentDir(), std::uint64_t seed = 1) {
        static int runs = 0;
        data = fs::temp_directory_path() /
               ("rebound-ui-data-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(data);
        app::Options o;
        o.headless = true;
        o.scene = scene;
        o.seed = seed;
        o.contentDir = content.string();
        o.dataDir = data.string();
        std::string error;
        EXPECT_EQ(app::OpenSession(o, s, error), 0) << error;
        for (const auto& [key, value] : stored) w().settings().SetInt(key, value);  // before the first frame
        auto q = std::make_unique<QueuedInput>();
        input = q.get();
        w().input().SetSource(std::move(q));
        w().trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
    }
    ~Game() { fs::remove_all(data); }
    rb::World& w() { return *s.world; }
    void Frames(int n) { gametest::Frames(w(), n); }
    void Seconds(double t) { Frames(static_cast<int>(std::lround(t * 60.0))); }
    void Tap(const std::string& name) {
        input->taps.push_back(name);
        Frames(1);
    }
    void Key(rb::Key k) {
        input->keys.push_back(k);
        Frames(1);
    }
    UIManager& ui() { return *UIManager::UIMInstance; }
    GameManager& gm() { return *GameManager::GameManagerInstance; }
    PauseUI& pause() { return *ui().UI_PauseUI; }
    SettingsUI& settings() { return *ui().UI_Settings; }
    // From a fresh load to the start of play.
    void ToPlay() {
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
        double t = -1;
        for (const auto& e : events)
            if (e["event"] == event &&
                (name.empty() || (e.value("name", "") == name && e.value("shown", false) == shown)))
                t = e["t"];
        return t;
    }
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

TEST(UiLoop, AnalyticsOfAWinAndALoss) {
    Game g(1);
    g.ToPlay();
    g.ui().OnLoad_GameCompletedUI();  // as the ball's level end does
    g.ui().OnLoad_GameCompletedUI();  // and the end walls again
    g.Seconds(1);
    g.Tap("ContinueButton");
    g.Frames(1);
    EXPECT_EQ(g.w().activeSceneIndex(), 1 + 1) << "a win loads the next level";
    g.ToPlay();
    g.ui().OnLoad_GameLostUI();
    g.Seconds(1);
    g.Tap("ContinueButton");
    g.Frames(1);
    EXPECT_EQ(g.w().activeSceneIndex(), 2) << "a loss loads the same level";
    g.ToPlay();

    // Started twice per play, naming the level played; finished with the count of advances
    // before this one.
    const char* expected[] = {R"({"level":"1","name":"level_started"})",  // the load
                              R"({"level":"1","name":"level_started"})",  // the start button
                              R"({"completed":true,"name":"level_finished","score":0.0})",
                              R"({"level":"2","name":"level_started"})",
                              R"({"level":"2","name":"level_started"})",
                              R"({"completed":false,"name":"level_finished","score":1.0})",
                              R"({"level":"2","name":"level_started"})",
                              R"({"level":"2","name":"level_started"})"};
    const auto reports = g.Named("analytics");
    ASSERT_EQ(reports.size(), std::size(expected));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        nlohmann::json r = reports[i];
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

// Past the last level the re-entry is another level than the one just finished, whatever the seed.
TEST(UiLoop, TheReEntryAfterTheLastLevelIsAnotherLevel) {
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Game g(3, {}, ContentDir(), seed);
        g.Frames(1);
        g.gm().LastLevelIndex = 4;  // levels 1 to 3; the re-entry range [2, 4) holds 2 and 3
        g.ToPlay();
        g.ui().OnLoad_GameCompletedUI();
        g.Seconds(1);
        g.Tap("ContinueButton");
        g.Seconds(1);
        std::vector<int> loads;
        for (const auto& e : g.Named("scene_loaded")) loads.push_back(e["index"]);
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[0], 3);
        EXPECT_EQ(loads[1], 2) << "level 3 was just played";
        EXPECT_TRUE(g.gm().finishedLastLevel);
    }
}

// The shipped game past its last level: CONTINUE on level 12's complete screen goes on from any of
// levels 2 to 11, counted by the game manager alone.
TEST(UiLoop, TheShippedReEntryCoversTheLevelsButTheLast) {
    std::set<int> picks;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Game g(12, {}, fs::path(REBOUND_SOURCE_DIR) / "content", seed);
        g.ToPlay();
        g.ui().OnLoad_GameCompletedUI();
        g.Seconds(0.3);
        g.Tap("ContinueButton");
        g.Frames(2);
        picks.insert(g.w().activeSceneIndex());
    }
    EXPECT_EQ(*picks.begin(), 2);
    EXPECT_LE(*picks.rbegin(), 11) << "never level 12 again";
    EXPECT_GT(*picks.rbegin(), 5) << "the re-entry reaches past level 5";
    EXPECT_GE(picks.size(), 8u);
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

TEST(UiLoop, SettingsHideTheMenuAndEachSwitchSaysAndDoesWhatIsInEffect) {
    Game g(1);
    g.Seconds(0.6);
    g.Tap("SettingsButton");
    EXPECT_FALSE(g.ui().UI_MainMenuUI->isShown()) << "settings hide the menu";
    // The menu is still fading out, but takes no more taps: no start from under the settings.
    g.Tap("StartButton");
    EXPECT_FALSE(g.gm().GameStarted);
    EXPECT_NE(g.Named("log").back()["text"].get<std::string>().find("takes no taps"), std::string::npos);
    g.Seconds(0.5);
    EXPECT_FALSE(g.Object("StartButton")) << "the menu's contents are gone once its exit has played";
    EXPECT_TRUE(g.settings().isOpen);
    auto* audio = g.w().GetSystem<rb::AudioSystem>();
    auto* haptics = g.w().GetSystem<rb::Haptics>();
    auto stateText = [&](const char* sw) {
        return g.Object(sw)->transform().Find("State")->gameObject().GetComponent<rb::Text>()->text();
    };
    // A haptic asked for now (as a dunk asks): muted or felt.
    auto hapticMuted = [&] {
        haptics->Play("MediumImpact");
        return g.Named("haptic").back().value("muted", false);
    };
    // A fresh install plays with sound and haptics, and its switches say so.
    EXPECT_EQ(stateText("SoundSwitch"), "ON");
    EXPECT_EQ(stateText("HapticsSwitch"), "ON");
    EXPECT_FALSE(audio->globalPause());
    EXPECT_FALSE(hapticMuted());
    const struct {
        const char* tap;
        const char* list;
        const char* key;
        int stored;
        bool soundOff, hapticsOff;
    } presses[] = {
        {"SoundSwitch", "SettingsUI.FB_OFF_Sound", "UseSound", 0, true, false},
        {"SoundSwitch", "SettingsUI.FB_ON_Sound", "UseSound", 1, false, false},
        {"HapticsSwitch", "SettingsUI.FB_OFF_Haptics", "UseHaptics", 0, false, true},
        {"SoundSwitch", "SettingsUI.FB_OFF_Sound", "UseSound", 0, true, true},
        {"HapticsSwitch", "SettingsUI.FB_ON_Haptics", "UseHaptics", 1, true, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(std::string(p.tap) + " to " + (p.stored ? "on" : "off"));
        const std::size_t before = g.events.size();
        g.Tap(p.tap);
        std::string played;
        for (std::size_t i = before; i < g.events.size(); ++i)
            if (g.events[i]["event"] == "feedback") played = g.events[i]["list"];
        EXPECT_EQ(played, p.list);
        EXPECT_EQ(g.w().settings().GetInt(p.key, -1), p.stored);
        EXPECT_EQ(audio->globalPause(), p.soundOff);
        g.Seconds(0.5);
        EXPECT_EQ(stateText("SoundSwitch"), p.soundOff ? "OFF" : "ON");
        EXPECT_EQ(stateText("HapticsSwitch"), p.hapticsOff ? "OFF" : "ON");
        EXPECT_EQ(hapticMuted(), p.hapticsOff) << "switched off, no haptic until switched on again";
        EXPECT_EQ(hapticMuted(), p.hapticsOff) << "nor the one after";
    }
    // The switch-on list's own buzz is felt: haptics were on before it played.
    bool selectionFelt = false;
    for (const auto& e : g.Named("haptic"))
        if (e["pattern"] == "Selection") selectionFelt = !e.value("muted", false);
    EXPECT_TRUE(selectionFelt);
    // A sound while switched off is silent.
    const std::size_t before = g.events.size();
    g.Tap("CloseButton");
    int clicks = 0, muted = 0;
    for (std::size_t i = before; i < g.events.size(); ++i)
        if (g.events[i]["event"] == "sound") ++clicks, muted += g.events[i].value("muted", false);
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

// What an earlier run stored is in effect from the first frame of the next, before any panel is
// opened, and the panel then shows it.
TEST(UiLoop, StoredSwitchesAreInEffectFromTheStart) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        bool soundOn, hapticsOn;
    } cases[] = {
        {"nothing stored", {}, true, true},
        {"sound stored off", {{"UseSound", 0}}, false, true},
        {"haptics stored off", {{"UseHaptics", 0}}, true, false},
        {"both stored off", {{"UseSound", 0}, {"UseHaptics", 0}}, false, false},
        {"both stored on", {{"UseSound", 1}, {"UseHaptics", 1}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(1, c.stored);
        g.Frames(1);
        auto* audio = g.w().GetSystem<rb::AudioSystem>();
        EXPECT_EQ(audio->globalPause(), !c.soundOn);
        g.Seconds(0.6);  // the menu comes up with its sound
        const auto sounds = g.Named("sound");
        ASSERT_FALSE(sounds.empty());
        for (const auto& e : sounds) EXPECT_EQ(e.value("muted", false), !c.soundOn) << e.dump();
        g.w().GetSystem<rb::Haptics>()->Play("MediumImpact");
        EXPECT_EQ(g.Named("haptic").back().value("muted", false), !c.hapticsOn);
        g.Tap("SettingsButton");
        g.Seconds(0.5);
        EXPECT_EQ(g.settings().soundOn(), c.soundOn);
        EXPECT_EQ(g.settings().hapticsOn(), c.hapticsOn);
        EXPECT_EQ(
            g.Object("SoundSwitch")->transform().Find("State")->gameObject().GetComponent<rb::Text>()->text(),
            c.soundOn ? "ON" : "OFF");
        EXPECT_EQ(g.Object("HapticsSwitch")
                      ->transform()
                      .Find("State")
                      ->gameObject()
                      .GetComponent<rb::Text>()
                      ->text(),
                  c.hapticsOn ? "ON" : "OFF");
        for (const auto& e : g.Named("settings_write"))
            EXPECT_NE(e["key"].get<std::string>().rfind("Use", 0), 0u) << "showing the panel stores nothing";
    }
}

// Level 1 as shipped, its dunk played by the built-in player after the settings were set by taps
// (or stored by an earlier run): the dunk's buzz and the level's sounds follow the switches.
TEST(UiLoop, TheShippedLevelsDunkFollowsTheSwitches) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;
        std::vector<const char*> taps;
        bool hapticsMuted, soundMuted;
    } cases[] = {
        {"a fresh install", {}, {}, false, false},
        {"haptics switched off", {}, {"HapticsSwitch"}, true, false},
        {"haptics switched off and on again", {}, {"HapticsSwitch", "HapticsSwitch"}, false, false},
        {"haptics stored off", {{"UseHaptics", 0}}, {}, true, false},
        {"sound stored off", {{"UseSound", 0}}, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(1, c.stored, fs::path(REBOUND_SOURCE_DIR) / "content", 7);
        g.Seconds(0.6);
        g.Tap("SettingsButton");
        g.Seconds(0.5);
        for (const char* t : c.taps) {
            g.Tap(t);
            g.Seconds(0.3);
        }
        g.Tap("CloseButton");
        g.Seconds(0.5);
        const std::size_t closed = g.events.size();
        g.w().input().SetSource(std::make_unique<game::AutoplayInput>(g.w()));
        auto dunk = [&] {
            for (std::size_t i = closed; i < g.events.size(); ++i)
                if (g.events[i]["event"] == "haptic" && g.events[i]["pattern"] == "MediumImpact") return true;
            return false;
        };
        for (int frame = 0; frame < 60 * 30 && !dunk(); ++frame) g.Frames(1);
        ASSERT_TRUE(dunk()) << "the built-in player dunks on level 1";
        int haptics = 0, sounds = 0;
        for (std::size_t i = closed; i < g.events.size(); ++i) {
            const auto& e = g.events[i];
            if (e["event"] == "haptic") {
                ++haptics;
                EXPECT_EQ(e.value("muted", false), c.hapticsMuted) << e.dump();
            }
            if (e["event"] == "sound") {
                ++sounds;
                EXPECT_EQ(e.value("muted", false), c.soundMuted) << e.dump();
            }
        }
        EXPECT_GT(sounds, 0);
        EXPECT_GT(haptics, 0);
    }
}

// Each loss shows the lost screen, the second after a CONTINUE as the first; its CONTINUE hides
// every screen at once, in the frame of the tap, before the level loads again.
TEST(UiLoop, EveryLossShowsTheLostScreenAndItsContinueHidesEveryScreen) {
    Game g(1);
    g.Frames(1);
    rb::GameObject* lost = g.ui().UI_EndGame->GameLostContentsHolder.Get();
    ASSERT_TRUE(lost);
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        g.ToPlay();
        g.Seconds(0.5);
        const std::size_t before = g.events.size();
        g.ui().OnLoad_GameLostUI();  // as the ball's death does
        g.Seconds(1);
        int shown = 0, entrances = 0;
        for (std::size_t i = before; i < g.events.size(); ++i) {
            const auto& e = g.events[i];
            shown += e["event"] == "screen" && e["name"] == "GameLost" && e["shown"] == true;
            entrances += e["event"] == "feedback" && e["list"] == "EndGameUIs.FB_OnLevelLose";
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(entrances, 1);
        EXPECT_TRUE(lost->activeInHierarchy());
        EXPECT_FLOAT_EQ(rb::CanvasGroup::AlphaOf(*lost), 1.0f) << "the screen is there to see";
        EXPECT_TRUE(g.Object("ContinueButton"));
        EXPECT_FALSE(g.pause().PauseButton->activeSelf()) << "the lost screen hid the pause button";

        const std::size_t tapped = g.events.size();
        g.Tap("ContinueButton");
        // In the frame of the tap, before the load: the lost screen and every other is hidden.
        bool hiddenBeforeLoad = false, loaded = false;
        for (std::size_t i = tapped; i < g.events.size(); ++i) {
            const auto& e = g.events[i];
            loaded = loaded || e["event"] == "scene_loaded";
            if (e["event"] == "screen" && e["name"] == "GameLost" && e["shown"] == false)
                hiddenBeforeLoad = !loaded;
        }
        EXPECT_TRUE(hiddenBeforeLoad);
        EXPECT_FALSE(g.ui().UI_EndGame->isLevelLostUI);
        g.Seconds(0.4);  // the reset has faded it out; the menu is not up yet
        EXPECT_FALSE(lost->activeSelf());
        EXPECT_FALSE(g.ui().UI_MainMenuUI->isShown());
        EXPECT_FALSE(g.pause().PauseButton->activeSelf());
        EXPECT_FALSE(g.pause().ContentsHolder->activeSelf());
        EXPECT_FALSE(g.Object("ContinueButton"));
        EXPECT_EQ(g.w().activeSceneIndex(), 1) << "the same level again";
    }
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
