// Scenes played in this process, as the program plays them (the real content, real physics, the
// built-in player, a careless one or an input script), headless unless asked otherwise, many
// times faster than real time. LevelContent is a build's content read and checked once; a LevelRun
// plays one scene of it over a data folder of its own (so a run never touches the player's
// progress) and hands every trace event to whoever listens. PlayLevel, the building block of
// `rebound check-levels` and `rebound map`, plays one level to its first result screen; the tests
// drive LevelRun frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Vector3.h"
#include "engine/install/Presentation.h"
#include "game/devtools/Autoplay.h"

namespace rb {
class World;
}

namespace app {

enum class Player { None, BuiltIn, Careless };

// A build's content, every file checked; runs stage their scenes from it one after another. The
// objects of `keepScene` are kept from the check for its first load, so it is not built twice.
class LevelContent {
  public:
    explicit LevelContent(const std::string& contentDir, int keepScene = -1);
    LevelContent(const LevelContent&) = delete;
    LevelContent& operator=(const LevelContent&) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }  // "bad content in DIR:" and each error
    rb::ContentLoader& loader() { return *m_loader; }
    std::vector<int> Levels() const;  // the build indices of the scenes named level..., in order

  private:
    rb::Registries m_registries;
    std::unique_ptr<rb::ContentLoader> m_loader;
    std::string m_error;
};

struct LevelRunSetup {
    int scene = 1;
    std::uint64_t seed = 1;
    Player player = Player::None;
    game::Skill skill;                     // how well the built-in player plays (default: perfectly)
    std::string script;                    // an input script in the program's format, for Player::None
    int frameRate = 60;                    // frames of 1/frameRate s
    rb::PresentationOptions presentation;  // headless by default
    bool keepEvents = true;                // every trace event kept in events()
};

// One scene played from its load; nothing runs until the first frame.
class LevelRun {
  public:
    LevelRun(LevelContent& content, const LevelRunSetup& setup);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // False when the run could not start (error says why); then nothing else may be called.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    rb::World& world() { return *m_world; }
    const rb::World& world() const { return *m_world; }
    const rb::Presentation& presentation() const { return m_presentation; }

    // Input from now on: the built-in or careless player, or a script (false: error says why).
    void Play(Player player);
    bool Script(const std::string& text, std::string& error);

    void Frames(int n);
    void For(double seconds);                 // frames for that much game time
    double frame() const { return m_frame; }  // the game time a frame advances
    // Plays until `done` holds or `seconds` of game time have passed; true if it held.
    bool Until(const std::function<bool()>& done, double seconds);
    double Now() const;  // game time

    // The trace: every event kept (with keepEvents), and a listener of one's own besides.
    const std::vector<nlohmann::json>& events() const { return m_events; }
    void Listen(std::function<void(const nlohmann::json&)> listener) { m_listener = std::move(listener); }
    // Kept events named `event`, with `key` equal to `value` when a key is given.
    int Count(const std::string& event, const std::string& key = "", const std::string& value = "") const;
    // The first result screen shown ("GameCompleted" or "GameLost") at or after `after`.
    struct Shown {
        std::string name;
        double t = 0;
    };
    std::optional<Shown> FirstEndScreen(double after = 0) const;

  private:
    std::string m_dataDir;
    double m_frame;
    std::unique_ptr<rb::World> m_world;
    rb::Presentation m_presentation;
    std::vector<nlohmann::json> m_events;
    std::function<void(const nlohmann::json&)> m_listener;
    bool m_keepEvents = true;
    game::Skill m_skill;
    std::string m_error;
};

struct LevelRunResult {
    enum class End { Won, Lost, TimedOut, Failed };
    End end = End::Failed;
    std::string error;     // why the run could not start (End::Failed)
    double seconds = 0;    // game time from the level's load to its result screen
    rb::Vector3 ballAt{};  // where the ball was when the result came
    std::string cause;     // what ended a lost run: "water", "obstacle", "caught", or ""
    int hoops = 0;         // dunks
    int escapes = 0;       // chasers that dived and missed
    int teammatesPicked = 0;
    int teammatesLost = 0;
    std::vector<rb::Vector3> path;  // the ball's position every frame, when asked for
};

struct LevelRunRequest {
    std::string contentDir;
    int scene = 1;
    std::uint64_t seed = 1;
    Player player = Player::BuiltIn;
    game::Skill skill;          // the built-in player's (default: perfect)
    double limitSeconds = 240;  // a level still running then has soft-locked
    int frameRate = 60;         // frames of 1/frameRate s
    bool recordPath = false;
    // Called once the level is live, before the first frame is played (the map reads the scene).
    std::function<void(rb::World&)> onLoaded;
};

// One level played to its first result screen.
LevelRunResult PlayLevel(const LevelRunRequest& request);
const char* EndName(LevelRunResult::End end);

}  // namespace app
