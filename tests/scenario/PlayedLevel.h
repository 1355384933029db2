// A level played in-process, headless, as the program plays it: the real content, real physics, an
// input script or the built-in player, and the trace read back as events. Many runs fit in one
// test, hundreds of times faster than real time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/core/InputScript.h"
#include "engine/install/EngineSetup.h"
#include "engine/install/Presentation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"
#include "game/ball/BasketBallBrain.h"
#include "game/devtools/Autoplay.h"
#include "game/flow/LevelManager.h"
#include "game/movement/PlayerMovementController.h"

namespace playtest {

namespace fs = std::filesystem;

inline fs::path ContentDir() {
    return fs::path(REBOUND_SOURCE_DIR) / "content";
}

// The shipped content, loaded once: every run stages its scenes from the same checked files.
struct Content {
    rb::Registries registries;
    std::unique_ptr<rb::ContentLoader> loader;
    explicit Content(const fs::path& dir = ContentDir()) {
        rb::RegisterEngineTypes(registries);
        game::RegisterGameTypes(registries);
        loader = std::make_unique<rb::ContentLoader>(dir.string(), registries);
        std::vector<rb::ContentError> errors;
        EXPECT_TRUE(loader->ValidateAll(errors)) << (errors.empty() ? "" : errors[0].Format());
    }
    // The build indices of the levels (the scenes named level..., in build order).
    std::vector<int> Levels() const {
        std::vector<int> out;
        const auto& scenes = loader->scenes();
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name.rfind("level", 0) == 0) out.push_back(static_cast<int>(i));
        return out;
    }
};

// A run of one scene. The screens shown, the sounds and haptics and everything else the game
// traces arrive in `events`.
class PlayRun {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    PlayRun(Content& content, int scene, std::uint64_t seed = 1, rb::PresentationOptions po = {})
        : m_dataDir(fs::temp_directory_path() /
                    ("rebound-play-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++))) {
        rb::WorldConfig config;
        config.seed = seed;
        config.echoLog = false;
        world = std::make_unique<rb::World>(config);
        world->SetSceneSource(content.loader.get());
        std::string report;
        fs::create_directories(m_dataDir);
        world->settings().Open(m_dataDir.string(), report);
        rb::InstallEngineSystems(*world);
        po.dataDir.clear();
        presentation = rb::InstallPresentation(*world, po);
        world->input().SetScreenSize({static_cast<float>(po.width), static_cast<float>(po.height)});
        world->trace().SetListener([this](const nlohmann::json& e) { events.push_back(e); });
        world->LoadScene(scene);
    }
    ~PlayRun() {
        world.reset();
        std::error_code ec;
        fs::remove_all(m_dataDir, ec);
    }

    // Input: a script in the program's format, or the built-in player.
    void Script(const std::string& text) {
        auto script = std::make_unique<rb::InputScript>();
        std::string error;
        ASSERT_TRUE(rb::InputScript::Parse(text, "script", *script, error)) << error;
        world->input().SetSource(std::move(script));
    }
    void Autoplay() { world->input().SetSource(std::make_unique<game::AutoplayInput>(*world)); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    void For(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Runs until `done` holds or `seconds` of game time have passed; true if it held.
    bool Until(const std::function<bool()>& done, double seconds) {
        const double end = world->time().time() + seconds;
        while (world->time().time() < end) {
            if (done()) return true;
            world->Frame(kFrame);
        }
        return done();
    }

    // The first end screen shown ("GameCompleted" or "GameLost"), with its time.
    struct Shown {
        std::string name;
        double t = 0;
    };
    std::optional<Shown> FirstEndScreen(double after = 0) const {
        for (const auto& e : events)
            if (e["event"] == "screen" && e["shown"] == true && e["t"].get<double>() >= after &&
                (e["name"] == "GameCompleted" || e["name"] == "GameLost"))
                return Shown{e["name"], e["t"]};
        return std::nullopt;
    }
    bool EndScreenShown() const { return FirstEndScreen().has_value(); }
    int Count(const std::string& event, const std::string& key = "", const std::string& value = "") const {
        int n = 0;
        for (const auto& e : events)
            if (e["event"] == event && (key.empty() || (e.contains(key) && e[key] == value))) ++n;
        return n;
    }

    game::BasketBallBrain* Brain() const { return world->FindObjectOfType<game::BasketBallBrain>(); }
    rb::Rigidbody* Body() const {
        game::BasketBallBrain* b = Brain();
        return b ? b->GetComponentInChildren<rb::Rigidbody>() : nullptr;
    }
    rb::Vector3 BallPosition() const {
        rb::Rigidbody* b = Body();
        return b ? b->transform().position() : rb::Vector3{};
    }
    // Where the level ends (its end marker) and how fast the ball is driven there.
    float EndZ() const {
        game::LevelManager* lm = world->FindObjectOfType<game::LevelManager>();
        return lm && lm->EndPos ? lm->EndPos->transform().position().z : 0.0f;
    }
    float NormalSpeed() const {
        game::BasketBallBrain* b = Brain();
        return b && b->pmc ? b->pmc->n_Speed : 0.0f;
    }
    double Now() const { return world->time().time(); }

    std::unique_ptr<rb::World> world;
    rb::Presentation presentation;
    std::vector<nlohmann::json> events;

  private:
    static int& Counter() {
        static int n = 0;
        return n;
    }
    fs::path m_dataDir;
};

}  // namespace playtest
