// The developer tools played in the real content, headless: the debug overlay that F1 shows over
// any level (scene index, frame rate cut toward zero, stored highest index), its scene buttons
// (which refuse a scene the build does not have), the tuning panel that puts typed numbers into
// the ball's steering in the frame they are typed and ignores text that is not a number, and the
// squash test on a falling body.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/core/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshStretch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/devtools/DebugOverlayToggle.h"
#include "game/devtools/Wex_DebugManager.h"
#include "game/devtools/Wex_DebugManagerExtension.h"
#include "game/devtools/test.h"
#include "game/movement/PlayerSwerveMovement.h"
#include "tests/game/GameTestWorld.h"
#include "tests/game/MovementTestScene.h"

namespace fs = std::filesystem;

namespace {

using game::Wex_DebugManager;
using game::Wex_DebugManagerExtension;
using movementtest::kPlayground;
const int kLast = movementtest::BuildSceneCount() - 1;

// A headless run of the shipped content from one scene, with an input script.
class GameRun {
  public:
    explicit GameRun(int scene, const std::string& script = "", int storedHighest = 0,
                     bool windowed = false) {
        m_dir = fs::temp_directory_path() /
                ("rebound-devtools-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        if (storedHighest)
            std::ofstream(m_dir / "data" / "settings.json") << "{\"HighestIndex\": " << storedHighest << "}";
        std::ofstream(m_dir / "input.txt") << script;
        app::Options o;
        o.headless = !windowed;
        o.scene = scene;
        o.seed = 7;
        o.contentDir = std::string(REBOUND_SOURCE_DIR) + "/content";
        o.dataDir = (m_dir / "data").string();
        if (!windowed) o.inputFile = (m_dir / "input.txt").string();
        std::string error;
        m_code = app::OpenSession(o, m_session, error);
        if (windowed && m_code != 0) {
            skipped = error;
            return;
        }
        EXPECT_EQ(m_code, 0) << error;
        if (m_code == 0)
            world().trace().SetListener([this](const nlohmann::json& e) {
                if (e["event"] == "log") logs.push_back(e["text"]);
                if (e["event"] == "scene_loaded") loads.push_back(e);
            });
    }
    ~GameRun() {
        m_session.world.reset();
        fs::remove_all(m_dir);
    }
    bool ok() const { return m_code == 0; }
    rb::World& world() { return *m_session.world; }
    rb::UiSystem& ui() { return *m_session.presentation.ui; }
    rb::Renderer* renderer() { return m_session.presentation.renderer; }
    void Frames(int n, double dt = 1.0 / 60.0) { gametest::Frames(world(), n, dt); }
    // Runs until the real time the script uses reaches `seconds` (frames of 1/60 s).
    void Until(double seconds) {
        while (world().time().unscaledTime() + 1e-9 < seconds) world().Frame(1.0 / 60.0);
    }
    Wex_DebugManager* overlay() { return world().FindObjectOfType<Wex_DebugManager>(true); }
    Wex_DebugManagerExtension* panel() { return world().FindObjectOfType<Wex_DebugManagerExtension>(true); }
    bool shown() {
        Wex_DebugManager* d = overlay();
        return d && d->gameObject().activeInHierarchy();
    }
    std::string Label(const char* which) {
        Wex_DebugManager* d = overlay();
        rb::Text* t = !d                                 ? nullptr
                      : std::string(which) == "SceneNum" ? d->SceneNum.Get()
                      : std::string(which) == "FPS"      ? d->FPS.Get()
                                                         : d->KeepboxIndex.Get();
        return t ? t->text() : "<no label>";
    }
    int overlays() {
        int n = 0;
        for (const auto& o : world().objects())
            if (!o->isDestroying() && o->GetComponent<game::DebugOverlayToggle>()) ++n;
        return n;
    }

    std::vector<std::string> logs;
    std::vector<nlohmann::json> loads;
    std::string skipped;  // a windowed run without a window: why

  private:
    static inline int s_runs = 0;
    fs::path m_dir;
    app::Session m_session;
    int m_code = -1;
};

TEST(DebugOverlay, F1ShowsItOverEveryLevelWithTheSceneAndStoredIndex) {
    // The boot scene, levels 1 to 12 and the playground (the presentation demo has no overlay).
    for (int scene : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kPlayground}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        // Scene 0 (boot) moves on to a level at once; the overlay goes with the game manager.
        GameRun run(scene, "0.5 key F1\n1.0 key F1\n1.5 key F1\n", 4);
        ASSERT_TRUE(run.ok());
        run.Until(0.45);
        EXPECT_FALSE(run.shown()) << "the overlay starts hidden";
        run.Until(0.55);
        ASSERT_TRUE(run.shown());
        EXPECT_EQ(run.overlays(), 1);
        const int index = run.world().activeSceneIndex();
        EXPECT_EQ(run.Label("SceneNum"), "index: " + std::to_string(index));
        EXPECT_EQ(run.Label("FPS"), "FPS: 60");
        // The playground has no game manager, so nothing records its index as reached.
        const int highest = scene == kPlayground ? 4 : std::max(4, index);
        EXPECT_EQ(run.Label("KeepboxIndex"),
                  "Keepbox - Highest Index:  <size=200%>" + std::to_string(highest));
        run.Until(1.05);
        EXPECT_FALSE(run.shown());
        run.Until(1.55);
        EXPECT_TRUE(run.shown());
    }
}

TEST(DebugOverlay, FrameRateIsCutNotRoundedAndReadsRealTime) {
    GameRun run(1, "0.1 key F1\n");
    ASSERT_TRUE(run.ok());
    run.Until(0.15);
    ASSERT_TRUE(run.shown());
    struct Case {
        double frameTime;
        float timeScale;
        const char* shown;
    } cases[] = {
        {0.02, 1, "FPS: 50"},    {0.016, 1, "FPS: 62"}, {1.0 / 60, 1, "FPS: 60"}, {1.0 / 30, 1, "FPS: 30"},
        {0.0099, 1, "FPS: 101"}, {0.25, 1, "FPS: 4"},   {0.016, 0, "FPS: 62"},    {0.02, 0, "FPS: 50"},
    };
    for (const Case& c : cases) {
        run.world().SetTimeScale(c.timeScale);
        run.world().Frame(c.frameTime);
        EXPECT_EQ(run.Label("FPS"), c.shown) << c.frameTime << " s, time scale " << c.timeScale;
    }
    EXPECT_EQ(Wex_DebugManager::FrameRate(0), 0);  // no time has passed: no division by zero
}

TEST(DebugOverlay, SceneButtonsLoadDirectlyAndRefuseAMissingScene) {
    struct Case {
        int scene;
        const char* button;
        int expected;  // the scene after the tap
        const char* refusal;
    } cases[] = {
        {1, "DebugNext", 2, nullptr},     {3, "DebugPrevious", 2, nullptr},
        {2, "DebugReload", 2, nullptr},   {kLast, "DebugNext", kLast, nullptr},
        {2, "DebugPrevious", 1, nullptr},
    };
    const std::string lastRefusal = "nextScene: there is no scene " + std::to_string(kLast + 1) +
                                    " (the build has scenes 0 to " + std::to_string(kLast) +
                                    "); staying in scene " + std::to_string(kLast);
    cases[3].refusal = lastRefusal.c_str();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in scene " + std::to_string(c.scene));
        GameRun run(c.scene, "0.2 key F1\n0.5 tap " + std::string(c.button) + "\n");
        ASSERT_TRUE(run.ok());
        run.Until(0.45);
        const std::size_t loadsBefore = run.loads.size();
        run.Until(0.6);
        if (c.refusal) {
            EXPECT_EQ(run.loads.size(), loadsBefore);
            EXPECT_NE(std::find(run.logs.begin(), run.logs.end(), c.refusal), run.logs.end());
        } else {
            ASSERT_EQ(run.loads.size(), loadsBefore + 1);
            EXPECT_EQ(run.loads.back()["index"], c.expected);
        }
        EXPECT_EQ(run.world().activeSceneIndex(), c.expected);
        run.Frames(2);
        // The overlay lives on under the game manager (or the scene's own) and says where it is.
        if (c.expected != 0) {
            EXPECT_EQ(run.Label("SceneNum"), "index: " + std::to_string(c.expected));
        }
        EXPECT_EQ(run.overlays(), 1);
    }
}

// Only a level's load is progress: the scenes after the levels (demo, playground, chase), reached
// by the overlay's NEXT from the last level or started directly, leave "HighestIndex" alone, so
// the next start resumes at the level reached.
TEST(DebugOverlay, ScenesThatAreNotLevelsStoreNoProgress) {
    const int demo = movementtest::BuildIndexOf("scenes/demo.json");
    const int chase = movementtest::BuildIndexOf("scenes/chase.json");
    struct Case {
        const char* what;
        int scene, storedHighest;
        std::string script;
        int sceneAfter, highestAfter;
    } cases[] = {
        {"NEXT from the last level", 12, 12, "0.2 key F1\n0.5 tap DebugNext\n", demo, 12},
        {"started in the demo", demo, 5, "", demo, 5},
        {"started in the playground", kPlayground, 5, "", kPlayground, 5},
        {"started in the chase", chase, 5, "", chase, 5},
        {"a level still counts", 12, 5, "", 12, 12},
        {"NEXT between levels counts", 4, 4, "0.2 key F1\n0.5 tap DebugNext\n", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run(c.scene, c.script, c.storedHighest);
        ASSERT_TRUE(run.ok());
        run.Until(1.0);
        ASSERT_EQ(run.world().activeSceneIndex(), c.sceneAfter);
        EXPECT_EQ(run.world().settings().GetInt("HighestIndex", -1), c.highestAfter);
        // The next start: the boot step resumes at the highest level.
        run.world().LoadScene(0);
        run.Frames(3);
        EXPECT_EQ(run.world().activeSceneIndex(), c.highestAfter);
    }
}

TEST(DebugOverlay, PreviousSceneInTheBootSceneIsRefused) {
    GameRun run(0);
    ASSERT_TRUE(run.ok());
    run.Frames(1);
    ASSERT_EQ(run.world().activeSceneIndex(), 0);
    // The boot step asks for a level in its first frame; the button is pressed in that frame.
    run.overlay()->previousScene();
    EXPECT_EQ(run.logs.back(), "previousScene: there is no scene -1 (the build has scenes 0 to " +
                                   std::to_string(kLast) + "); staying in scene 0");
}

TEST(DebugOverlay, OneOverlayWhenThePlaygroundIsReachedFromALevel) {
    // The game manager's overlay survives the load; the playground's own gives way to it.
    GameRun run(1);
    ASSERT_TRUE(run.ok());
    run.Frames(2);
    ASSERT_EQ(run.overlays(), 1);
    run.world().LoadScene(kPlayground);
    run.Frames(2);
    ASSERT_EQ(run.world().activeSceneIndex(), kPlayground);
    EXPECT_EQ(run.overlays(), 1);
    EXPECT_NE(run.world().Find("GameManager"), nullptr);
}

// The steering of level 1's ball, tuned by typing into the panel while the level plays.
class Tuning : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(run.ok());
        run.Until(0.15);
        ASSERT_TRUE(run.shown());
        steering = run.world().FindObjectOfType<game::PlayerSwerveMovement>();
        ASSERT_NE(steering, nullptr);
        defaults = {steering->sidewaysSpeed, steering->smoothFactor};
    }
    // Types into the field tapped in the script at `tapAt`, in the frame after the tap.
    void Type(const char* field, double tapAt, const std::string& text) {
        run.Until(tapAt + 0.001);
        ASSERT_EQ(run.ui().focused(), run.world().Find(field)->GetComponent<rb::InputField>());
        run.ui().SubmitText(text);
        run.world().Frame(1.0 / 60.0);  // the frame in which the text arrives
    }
    GameRun run{1, "0.1 key F1\n0.3 tap IfSmoothSpeed\n0.6 tap IfSideWaysSpeed\n0.9 tap IfSmoothSpeed\n"};
    game::PlayerSwerveMovement* steering = nullptr;
    std::pair<float, float> defaults;
};

TEST_F(Tuning, TypedNumbersReachTheSteeringInTheSameFrame) {
    // One field alone is not enough: nothing is copied while the other is empty.
    Type("IfSmoothSpeed", 0.3, "0.2");
    EXPECT_EQ(steering->sidewaysSpeed, defaults.first);
    EXPECT_EQ(steering->smoothFactor, defaults.second);
    Type("IfSideWaysSpeed", 0.6, "3.5");
    EXPECT_EQ(steering->sidewaysSpeed, 3.5f);
    EXPECT_EQ(steering->smoothFactor, 0.2f);
    // Every frame after, the panel's numbers win over anything else written into the steering.
    steering->sidewaysSpeed = 9;
    run.Frames(1);
    EXPECT_EQ(steering->sidewaysSpeed, 3.5f);
}

TEST_F(Tuning, TextThatIsNotANumberChangesNothing) {
    Type("IfSmoothSpeed", 0.3, "0.25");
    Type("IfSideWaysSpeed", 0.6, "2");
    ASSERT_EQ(steering->sidewaysSpeed, 2.0f);
    // Backspaces and characters the decimal field lets through, leaving text that is no number.
    const char* bad[] = {"\b", "-", ".", "-."};
    Type("IfSmoothSpeed", 0.9, "\b\b\b\b");
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        run.ui().SubmitText(text);
        run.world().Frame(1.0 / 60.0);
        steering->sidewaysSpeed = 1.25f;  // someone else's value survives while the text is bad
        run.Frames(3);
        EXPECT_EQ(steering->sidewaysSpeed, 1.25f);
        EXPECT_EQ(steering->smoothFactor, 0.25f);
        run.ui().SubmitText("\b\b");
        run.world().Frame(1.0 / 60.0);
    }
    // A number again: copied at once.
    run.ui().SubmitText("0.5");
    run.world().Frame(1.0 / 60.0);
    EXPECT_EQ(steering->smoothFactor, 0.5f);
    EXPECT_EQ(steering->sidewaysSpeed, 2.0f);
}

TEST_F(Tuning, ZeroSidewaysSpeedStopsTheSwerveOfADrag) {
    Type("IfSmoothSpeed", 0.3, "0.12");
    Type("IfSideWaysSpeed", 0.6, "0");
    // Drag hard to the right for half a second while driving: the ball keeps its lane.
    rb::InputFrame& in = run.world().input().state();
    const float x0 = steering->transform().position().x;
    for (int i = 0; i < 30; ++i) {
        in.pointerHeld = true;
        in.pointerPosition = {200.0f + 8.0f * i, 300.0f};
        run.world().Frame(1.0 / 60.0);
    }
    EXPECT_NEAR(steering->transform().position().x, x0, 1e-4f);
}

TEST(TuningPanel, WithoutSteeringInTheSceneItCopiesNothing) {
    GameRun run(kPlayground, "0.1 key F1\n0.3 tap IfSmoothSpeed\n0.6 tap IfSideWaysSpeed\n");
    ASSERT_TRUE(run.ok());
    run.Until(0.301);
    run.ui().SubmitText("0.2");
    run.Until(0.601);
    run.ui().SubmitText("3.5");
    run.Frames(2);
    EXPECT_EQ(run.panel()->sidewaysSpeed, 3.5f) << "read";
    EXPECT_FALSE(run.panel()->psm) << "but there is no steering to copy it into";
}

// The same in a window, by its own events: F1, a click on a field and typed characters.
TEST(DebugOverlayInAWindow, F1ShowsItAndTypedTextTunesTheSteering) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run for this check)";
    GameRun run(1, "", 0, true);
    if (!run.skipped.empty()) GTEST_SKIP() << "no window here: " << run.skipped;
    auto frame = [&](std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        run.world().Frame(1.0 / 60.0);
    };
    auto key = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_F1;
        return e;
    };
    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto text = [](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
        return e;
    };
    frame({});
    ASSERT_FALSE(run.shown());
    frame({key(SDL_KEYDOWN)});
    frame({key(SDL_KEYUP)});
    ASSERT_TRUE(run.shown());
    EXPECT_EQ(run.Label("SceneNum"), "index: 1");
    auto* steering = run.world().FindObjectOfType<game::PlayerSwerveMovement>();
    ASSERT_NE(steering, nullptr);
    // The fields sit at the right of the panel, 300 and 242 points from the top.
    frame({mouse(SDL_MOUSEBUTTONDOWN, 390, 300)});
    frame({mouse(SDL_MOUSEBUTTONUP, 390, 300)});
    frame({text("0.3")});
    frame({mouse(SDL_MOUSEBUTTONDOWN, 390, 242)});
    frame({mouse(SDL_MOUSEBUTTONUP, 390, 242)});
    frame({text("2.5")});
    EXPECT_EQ(steering->sidewaysSpeed, 2.5f);
    EXPECT_EQ(steering->smoothFactor, 0.3f);
    // What the window shows: the panel's dark band over the top of the level, the typed numbers.
    rb::PixelImage image;
    std::string error;
    ASSERT_TRUE(run.renderer()->backend().ReadPixels(image, error)) << error;
    const char* dir = std::getenv("REBOUND_SCREENSHOT_DIR");
    // One folder a user: another user's file there could not be overwritten.
    const fs::path folder =
        dir && *dir ? fs::path(dir)
                    : fs::temp_directory_path() / ("rebound-screenshots-" + std::to_string(::getuid()));
    fs::create_directories(folder);
    const fs::path out = folder / "overlay_window.png";
    EXPECT_TRUE(rb::WritePng(image, out.string(), error)) << error;
    const rb::Color32 band = image.At(130, 960 - 320), field = image.At(500, 960 - 300);
    EXPECT_LT(band.r + band.g + band.b, 3 * 90) << "dark panel behind the labels";
    EXPECT_GT(field.r + field.g + field.b, 3 * 220) << "a light input field";
    frame({key(SDL_KEYDOWN)});
    EXPECT_FALSE(run.shown());
}

TEST(TuningNumbers, PlainFiniteDecimalsOnly) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {{"3.5", true, 3.5f},   {"-2", true, -2},    {".25", true, 0.25f}, {"4.", true, 4},
                 {"1e-2", true, 0.01f}, {"", false, 0},      {"-", false, 0},      {".", false, 0},
                 {"3,5", false, 0},     {"1.2.3", false, 0}, {" 4", false, 0},     {"4 ", false, 0},
                 {"+4", false, 0},      {"nan", false, 0},   {"inf", false, 0},    {"1e39", false, 0}};
    for (const Case& c : cases) {
        float v = -7;
        EXPECT_EQ(Wex_DebugManagerExtension::ParseNumber(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -7.0f) << '"' << c.text << '"';
    }
}

TEST(SquashTest, StretchFollowsTheHeightBelowTheTargetAsABodyFalls) {
    rb::World world;
    rb::InstallPhysics(world);
    gametest::Builder b;
    rb::GameObject* ball = b.Object("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<rb::Rigidbody>();
    ball->AddComponent<rb::SphereCollider>();
    auto* stretch = ball->AddComponent<rb::MeshStretch>();
    auto* squash = ball->AddComponent<game::test>();
    squash->TargetGroundPos = 2;
    squash->BendMultiplier = 2;
    b.Commit(world);
    int above = 0, below = 0;
    for (int i = 0; i < 60; ++i) {
        world.Frame(1.0 / 60.0);
        const float y = ball->transform().position().y;
        const float want = std::min((y - 2.0f) * 2.0f, 0.0f);
        ASSERT_FLOAT_EQ(squash->CurrentPos, y);
        ASSERT_FLOAT_EQ(squash->BendAmount, want);
        ASSERT_FLOAT_EQ(stretch->amount, want);
        (y > 2 ? above : below)++;
    }
    EXPECT_GT(above, 5);
    EXPECT_GT(below, 5);
    // The table's two points, held still.
    ball->GetComponent<rb::Rigidbody>()->SetKinematic(true);
    for (auto [y, want] : {std::pair{2.5f, 0.0f}, {1.5f, -1.0f}, {2.0f, 0.0f}}) {
        ball->transform().SetPosition({0, y, 0});
        world.Frame(1.0 / 60.0);
        EXPECT_FLOAT_EQ(stretch->amount, want) << "at " << y;
    }
}

TEST(SquashTest, WithoutAStretchItStillMeasures) {
    rb::World world;
    gametest::Builder b;
    rb::GameObject* o = b.Object("Plain");
    o->transform().SetPosition({0, 1.5f, 0});
    auto* squash = o->AddComponent<game::test>();
    squash->TargetGroundPos = 2;
    squash->BendMultiplier = 2;
    b.Commit(world);
    world.Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(squash->BendAmount, -1.0f);
}

}  // namespace
