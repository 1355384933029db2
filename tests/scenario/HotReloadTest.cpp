// Hot reload played on a copy of the shipped content, headless, with the watcher's thread reading
// the disk beside the frames: a good edit of the running level's file reloads it in place with the
// edit; a broken edit leaves the level playing and puts the loader's message on screen; mending
// the file reloads again and takes the message away. A file caught half-written, or mended in place
// without a change of size or time, is taken once it reads well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/HotReload.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/ball/BasketBallBrain.h"
#include "game/ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::trunc | std::ios::binary) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const rb::Color32 kShipped{0xe9, 0xf1, 0xdc, 255};
const rb::Color32 kPink{0xff, 0x4f, 0xa0, 255};

// Level 1 of a scratch copy of the content, played with the pointer held and a hot reload watching.
class HotReloadRun {
  public:
    explicit HotReloadRun(app::ContentWatcher::Mode mode) {
        m_dir = fs::temp_directory_path() / ("rebound-hotreload-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content", m_dir / "content", fs::copy_options::recursive);
        level = m_dir / "content/scenes/level01.json";
        original = Read(level);
        app::Options o;
        o.headless = true;
        o.scene = 1;
        o.seed = 1;
        o.contentDir = (m_dir / "content").string();
        o.dataDir = (m_dir / "data").string();
        std::string error;
        EXPECT_EQ(app::OpenSession(o, m_session, error), 0) << error;
        world().trace().SetListener([this](const nlohmann::json& e) {
            const std::string name = e["event"];
            if (name == "scene_loaded" && e["index"] == 1) ++loads;
            if (name == "hot_reload") ++reloads;
            if (name == "hot_reload_refused") refusals.push_back(e["error"]);
        });
        reload = world().AddSystem(
            std::make_unique<app::HotReload>(m_session.content, m_session.registries, mode));
        Play(1);
    }
    ~HotReloadRun() {
        world().trace().SetListener(nullptr);
        m_session.world.reset();
        fs::remove_all(m_dir);
    }

    rb::World& world() { return *m_session.world; }

    // Frames of game time, at the pace of a window, so that the watcher's thread runs beside them.
    void Play(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) Frame();
    }
    // Plays for `seconds` of real time, in which the watcher looks at a refused file again.
    void PlayRealTime(double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) Frame();
    }
    // Plays until `done` holds or 10 s of real time have gone by; true when it held.
    template <class Done>
    bool PlayUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
        }
        Frame();  // the load a reload asks for happens at the start of the next frame
        return true;
    }

    rb::Color32 FloorColour() {
        rb::GameObject* floor = world().Find("Floor1");
        return floor ? floor->GetComponent<rb::MeshRenderer>()->color.ToColor32() : rb::Color32{};
    }
    float BallZ() { return world().FindObjectOfType<game::BasketBallBrain>()->transform().position().z; }

    fs::path level;
    std::string original;
    app::HotReload* reload = nullptr;
    int loads = 0;
    int reloads = 0;
    std::vector<std::string> refusals;

  private:
    void Frame() {
        world().input().state().pointerHeld = true;
        world().Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    fs::path m_dir;
    app::Session m_session;
};

TEST(HotReload, GoodEditReloadsInPlaceBadEditIsShownAndTheLevelPlaysOn) {
    HotReloadRun run(app::ContentWatcher::Mode::Notify);
    ASSERT_EQ(run.reload->mode(), app::ContentWatcher::Mode::Notify);
    ASSERT_EQ(run.loads, 1);
    EXPECT_EQ(run.FloorColour(), kShipped);

    const std::string pink = Replaced(run.original, "#e9f1dc", "#ff4fa0");
    Write(run.level, pink);
    ASSERT_TRUE(run.PlayUntil([&] { return run.reloads == 1; }));
    EXPECT_EQ(run.loads, 2);
    EXPECT_EQ(run.FloorColour(), kPink);
    EXPECT_TRUE(run.reload->shownError().empty());
    // The reloaded level waits on its menu: START, and a new press to drive.
    game::UIManager::UIMInstance->ButtonPress_OnLoad_StartGameUI();
    run.world().input().state().pointerHeld = false;
    run.world().Frame(1.0 / 60);

    Write(run.level, Replaced(pink, "\"BoxCollider\"", "\"BoxColliderX\""));
    ASSERT_TRUE(run.PlayUntil([&] { return !run.refusals.empty(); }));
    const float zBefore = run.BallZ();
    run.PlayRealTime(1.6);
    EXPECT_EQ(run.loads, 2) << "a broken file must not replace the running level";
    EXPECT_NE(run.reload->shownError().find("scenes/level01.json"), std::string::npos)
        << run.reload->shownError();
    EXPECT_NE(run.reload->shownError().find("unknown component type \"BoxColliderX\""), std::string::npos);
    rb::GameObject* notice = run.world().Find("ContentErrorNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_NE(notice->GetComponentInChildren<rb::Text>()->text().find("BoxColliderX"), std::string::npos);
    EXPECT_GT(run.BallZ(), zBefore + 1) << "the level goes on while the file is bad";
    EXPECT_EQ(run.refusals.size(), 1u) << "a refused file that stays as it is is not read again and again";

    Write(run.level, run.original);
    ASSERT_TRUE(run.PlayUntil([&] { return run.reloads == 2; }));
    EXPECT_EQ(run.loads, 3);
    EXPECT_EQ(run.FloorColour(), kShipped);
    EXPECT_TRUE(run.reload->shownError().empty());
    EXPECT_FALSE(notice->activeInHierarchy());
}

// A build that names a level file that is not there is refused at its entry in build.json, the
// place to mend, and the level plays on.
TEST(HotReload, ABuildNamingAMissingLevelIsRefusedWhereItNamesIt) {
    HotReloadRun run(app::ContentWatcher::Mode::Notify);
    const fs::path build = run.level.parent_path().parent_path() / "build.json";
    std::ifstream in(build);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Write(build, Replaced(shipped, "scenes/level01.json", "scenes/level01.jsn"));
    ASSERT_TRUE(run.PlayUntil([&] { return !run.refusals.empty(); }));
    EXPECT_EQ(
        run.reload->shownError().rfind("build.json: /scenes/1: \"scenes/level01.jsn\": no such file", 0), 0u)
        << run.reload->shownError();
    EXPECT_EQ(run.loads, 1);
    Write(build, shipped);
    ASSERT_TRUE(run.PlayUntil([&] { return run.reloads == 1; }));
    EXPECT_TRUE(run.reload->shownError().empty());
}

// A refused file is taken once it reads well, though its modification time says nothing changed:
// a level caught half-written (its size changes when the writing ends), and a level mended in place
// (the same size). Each with the system's notifications and with the looks of the polling watcher,
// which sees neither size nor time change for the mend and only finds it by reading the file again.
TEST(HotReload, ARefusedFileIsTakenOnceItReadsWellWhateverItsTimeSays) {
    struct Case {
        const char* name;
        app::ContentWatcher::Mode mode;
        bool halfWritten;  // else broken in place, keeping its size
    };
    for (const Case c : {Case{"half-written, notified", app::ContentWatcher::Mode::Notify, true},
                         Case{"half-written, polled", app::ContentWatcher::Mode::Poll, true},
                         Case{"mended in place, notified", app::ContentWatcher::Mode::Notify, false},
                         Case{"mended in place, polled", app::ContentWatcher::Mode::Poll, false}}) {
        SCOPED_TRACE(c.name);
        HotReloadRun run(c.mode);
        ASSERT_EQ(run.reload->mode(), c.mode);
        const std::string pink = Replaced(run.original, "#e9f1dc", "#ff4fa0");
        const std::string bad = c.halfWritten ? pink.substr(0, pink.size() / 2)
                                              : Replaced(pink, "\"BoxCollider\"", "\"BoxCollidex\"");
        ASSERT_EQ(c.halfWritten, bad.size() != pink.size());
        const auto when = fs::last_write_time(run.level) + std::chrono::seconds(1);
        Write(run.level, bad);
        fs::last_write_time(run.level, when);
        ASSERT_TRUE(run.PlayUntil([&] { return !run.refusals.empty(); }));
        EXPECT_NE(run.refusals.front().find(c.halfWritten ? "not valid JSON" : "BoxCollidex"),
                  std::string::npos)
            << run.refusals.front();
        EXPECT_EQ(run.FloorColour(), kShipped);

        Write(run.level, pink);  // the rest of the write, within the same tick of the clock
        fs::last_write_time(run.level, when);
        ASSERT_TRUE(run.PlayUntil([&] { return run.reloads == 1; })) << run.refusals.back();
        EXPECT_EQ(run.FloorColour(), kPink);
        EXPECT_TRUE(run.reload->shownError().empty());
        EXPECT_EQ(run.loads, 2);
    }
}

// A reload read for a level the player has left since is not swapped in (it would send them back):
// it is read again for the level that plays.
TEST(HotReload, AReloadReadForALevelLeftSinceIsReadAgainForTheOneThatPlays) {
    HotReloadRun run(app::ContentWatcher::Mode::Notify);
    int levelOneLoads = 0, levelTwoLoads = 0;
    run.world().trace().SetListener([&](const nlohmann::json& e) {
        if (e["event"] == "hot_reload") ++run.reloads;
        if (e["event"] == "scene_loaded") ++(e["index"] == 1 ? levelOneLoads : levelTwoLoads);
    });
    Write(run.level, Replaced(run.original, "#e9f1dc", "#ff4fa0"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // read meanwhile, for level 1
    run.world().LoadScene(2);
    ASSERT_TRUE(run.PlayUntil([&] { return run.reloads == 1; }));
    run.Play(0.2);
    EXPECT_EQ(run.world().activeSceneIndex(), 2);
    EXPECT_EQ(levelOneLoads, 0) << "the player was sent back to the level they left";
    EXPECT_EQ(levelTwoLoads, 2) << "level 2, then level 2 again from a fresh read";
}

// The notice's lines fit its width, and wrapping only moves line breaks: the loader's long
// messages (a JSON path has no spaces), a message with its own line breaks, a word longer than a line.
TEST(Notice, WrapsEveryLineWithinTheWidthAndKeepsEveryCharacter) {
    const std::string jsonPath =
        "scenes/level01.json: /objects/1/children/0/components/0/type: unknown component type "
        "\"BoxColliderX\"";
    for (const std::string& message :
         {jsonPath, std::string("Content error, level not reloaded:\n") + jsonPath,
          std::string("templates/") + std::string(120, 'x') +
              ".json: / : the path leads outside the content folder",
          std::string("a b")}) {
        SCOPED_TRACE(message);
        const std::string wrapped = app::Notice::Wrap(message, 42);
        std::size_t column = 0, longest = 0;
        for (char c : wrapped) {
            column = c == '\n' ? 0 : column + 1;
            longest = std::max(longest, column);
        }
        EXPECT_LE(longest, 42u) << wrapped;
        const auto bare = [](std::string t) {
            std::erase_if(t, [](char c) { return c == '\n' || c == ' '; });
            return t;
        };
        EXPECT_EQ(bare(wrapped), bare(message));
    }
    EXPECT_NE(app::Notice::Wrap(jsonPath, 42).find("children/\n0/components"), std::string::npos)
        << "a path breaks after a slash";
}

// A damaged settings file is told over the game on the same notice a content error uses, on a
// panel sized to its two lines, with taps going through to the buttons under it.
TEST(Notice, ADamagedSettingsFileIsToldOverTheGame) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display for offscreen drawing";
    const fs::path dir = fs::temp_directory_path() / ("rebound-notice-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    Write(dir / "data/settings.json", "{\"CurrentIndex\": 3, \"HighestIndex\": 4, \"Use");
    app::Options o;
    o.headless = true;
    o.screenshotFile = (dir / "unused.png").string();  // draws offscreen, as a screenshot run does
    o.scene = 1;
    o.seed = 1;
    o.contentDir = (fs::path(REBOUND_SOURCE_DIR) / "content").string();
    o.dataDir = (dir / "data").string();
    {
        app::Session s;
        std::string error;
        ASSERT_EQ(app::OpenSession(o, s, error), 0) << error;
        s.world->Frame(1.0 / 60);
        rb::GameObject* notice = s.world->Find("SettingsNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->activeInHierarchy()) << "kept over the level's load";
        auto* text = notice->GetComponentInChildren<rb::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "The settings file was damaged.\nYour progress was recovered.");
        EXPECT_FALSE(text->raycastTarget);
        auto* panel = notice->GetComponentInChildren<rb::RectLayout>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->sizeDelta.y, 80);
    }
    fs::remove_all(dir);
}

}  // namespace
