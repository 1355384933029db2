// A small real scene for the level elements: the shipped templates on a short track with the
// shipped ball, rig and game manager, run in-process headless (app::LevelRun) with an input script
// and real physics; the trace and the objects are read back.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/LevelRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ball/BasketBallBrain.h"

namespace elementtest {

namespace fs = std::filesystem;
using nlohmann::json;

// A track of `length` along +Z with water below, the shipped ball, rig and game manager, and the
// given elements under the level object (positions as in a level file).
// `player`: the player's own trigger that follows the ball (tagged "Player"), as the levels have it.
inline json Scene(const std::vector<json>& elements, double length = 80, bool player = true) {
    json level = json::array();
    level.push_back(
        {{"name", "Floor"},
         {"position", {0, -0.5, length / 2}},
         {"scale", {6, 1, length}},
         {"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}, {"mesh", "Box"}}}}});
    for (const char* side : {"Left", "Right"})
        level.push_back({{"name", std::string("Wall") + side},
                         {"position", {side[0] == 'L' ? -4.0 : 4.0, 4, length / 2}},
                         {"scale", {1, 14, length + 40}},
                         {"components", {{{"type", "BoxCollider"}}}}});
    level.push_back({{"template", "templates/water.json"},
                     {"name", "Water"},
                     {"position", {0, -6, length / 2}},
                     {"scale", {60, 1, length + 80}},
                     {"overrides",
                      {{".",
                        {{"WaterDeath",
                          {{"SplashFeedback",
                            {{{"type", "Particles"},
                              {"particles", "Level/Splash"},
                              {"mode", "Play"},
                              {"moveToPosition", true}},
                             {{"type", "Sound"}, {"sound", "lose"}}}}}}}}}}});
    level.push_back(
        {{"name", "Splash"}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}});
    for (const auto& e : elements) level.push_back(e);
    json objects = {{{"template", "templates/game_manager.json"}},
                    {{"name", "Level"},
                     {"components",
                      {{{"type", "Level"}},
                       {{"type", "SetPhysicsLayersMatrix"}},
                       {{"type", "PhysicsSettings"}, {"gravity", {0, -25, 0}}}}},
                     {"children", level}},
                    {{"name", "Rig"},
                     {"template", "templates/level_rig.json"},
                     {"overrides", {{"CameraRig", {{"VirtualCamera", {{"follow", "Ball"}}}}}}}},
                    {{"name", "Ball"}, {"template", "templates/ball.json"}},
                    {{"name", "Refs"},
                     {"components", {{{"type", "ReferenceManager"}, {"Player_BasketBallBrain", "Ball"}}}}}};
    if (player)
        objects.push_back(
            {{"name", "Player"},
             {"tag", "Player"},
             {"layer", 2},
             {"position", {0, 1.2, 1}},
             {"components",
              {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
               {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}},
               {{"type", "Wex_SmoothFollower"}, {"Mode", "EveryPhysicsStep"}, {"CanFollow", true}}}}});
    return {{"objects", objects}};
}

inline json Place(const std::string& templ, const std::string& name, double x, double z,
                  json overrides = nullptr) {
    json o = {{"template", "templates/" + templ + ".json"}, {"name", name}, {"position", {x, 0, z}}};
    if (!overrides.is_null()) o["overrides"] = std::move(overrides);
    return o;
}

// One in-process run of a scene (app::LevelRun) over a copy of the shipped content.
class ElementRun {
  public:
    // `extra` files are written into the content folder (name, text) before the run opens.
    ElementRun(const json& scene, const std::string& input, std::uint64_t seed = 1,
               const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("rebound-elements-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
        const fs::path source = fs::path(REBOUND_SOURCE_DIR) / "content";
        for (const char* sub : {"templates", "assets"})
            fs::copy(source / sub, dir / "content" / sub, fs::copy_options::recursive);
        std::ofstream(dir / "content" / "build.json")
            << R"({"scenes": ["scenes/empty.json", "scenes/test.json"]})";
        std::ofstream(dir / "content" / "scenes" / "empty.json") << R"({"objects": []})";
        std::ofstream(dir / "content" / "scenes" / "test.json") << scene.dump(1);
        for (const auto& [name, text] : extra) std::ofstream(dir / "content" / name) << text;
        m_content = std::make_unique<app::LevelContent>((dir / "content").string());
        m_run = std::make_unique<app::LevelRun>(
            *m_content, app::LevelRunSetup{.scene = 1, .seed = seed, .script = input});
        ok = m_run->ok();
        openError = m_run->error();
        if (expectOpen) {
            EXPECT_TRUE(ok) << openError;
        }
    }
    ~ElementRun() {
        m_run.reset();
        m_content.reset();
        fs::remove_all(dir);
    }
    rb::World& world() { return m_run->world(); }
    app::LevelRun& run() { return *m_run; }
    // Runs to game time `t`, calling `each` after every frame.
    void Until(double t, const std::function<void()>& each = {}) {
        while (ok && world().time().time() < t) {
            m_run->Frames(1);
            if (each) each();
        }
    }
    template <class T>
    T* Find(const std::string& object) {
        rb::GameObject* o = world().Find(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
    game::BasketBallBrain* ball() { return Find<game::BasketBallBrain>("Ball"); }
    rb::Vector3 BallAt() { return ball()->transform().position(); }
    const std::vector<json>& events() const { return m_run->events(); }  // every event so far
    std::vector<json> Events(const std::string& name, const std::string& key = {},
                             const std::string& value = {}) const {
        std::vector<json> out;
        for (const auto& e : m_run->events())
            if (e["event"] == name && (key.empty() || (e.contains(key) && e[key] == value))) out.push_back(e);
        return out;
    }
    int Screens(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events("screen", "name", name)) n += e["shown"] == true;
        return n;
    }

    static inline bool expectOpen = true;  // cleared by a test that expects bad content
    fs::path dir;
    bool ok = false;
    std::string openError;

  private:
    std::unique_ptr<app::LevelContent> m_content;
    std::unique_ptr<app::LevelRun> m_run;
};

// START on the menu (shown at 0.5 s), then hold: only a press made in play drives the ball.
inline constexpr const char* kHold = "0.55 tap StartButton\n0.6 press 270 300\n";

}  // namespace elementtest
