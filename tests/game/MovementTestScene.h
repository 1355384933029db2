// A small scene for the movement tests: objects written as JSON, loaded by the real loader into a
// world with physics and tweens, and driven by an input script. Frames are 1/50 s: one physics
// step each.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/InputScript.h"
#include "engine/install/EngineSetup.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenSystem.h"

namespace movementtest {

// The build index of a scene file of the shipped content ("scenes/playground.json"), -1 if absent,
// and the number of scenes in the build.
inline int BuildIndexOf(const std::string& file) {
    std::ifstream in(std::string(REBOUND_SOURCE_DIR) + "/content/build.json");
    const auto scenes = nlohmann::json::parse(in)["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == file) return static_cast<int>(i);
    return -1;
}
inline int BuildSceneCount() {
    std::ifstream in(std::string(REBOUND_SOURCE_DIR) + "/content/build.json");
    return static_cast<int>(nlohmann::json::parse(in)["scenes"].size());
}
inline const int kPlayground = BuildIndexOf("scenes/playground.json");

class Scene {
  public:
    explicit Scene(const nlohmann::json& objects, const std::string& script = "") {
        app::RegisterAllTypes(m_registries);
        m_dir = std::filesystem::temp_directory_path() /
                ("rebound-movement-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "scene.json") << nlohmann::json{{"objects", objects}}.dump();
        rb::ContentLoader loader(m_dir.string(), m_registries);
        rb::StagedObjects staged;
        rb::ContentError error;
        loaded = loader.StageSceneFile("scene.json", staged, error);
        message = error.Format();
        std::filesystem::remove_all(m_dir);
        if (!loaded) return;
        rb::InstallEngineSystems(world);  // physics, tweens and the pool, as the program does
        if (!script.empty()) {
            auto s = std::make_unique<rb::InputScript>();
            std::string e;
            EXPECT_TRUE(rb::InputScript::Parse(script, "script", *s, e)) << e;
            world.input().SetSource(std::move(s));
        }
        world.Adopt(std::move(staged));
    }
    template <class T>
    T* Get(const char* name) {
        rb::GameObject* o = world.Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    rb::Transform& At(const char* name) { return world.Find(name)->transform(); }
    void Step() { world.Frame(0.02); }
    void Until(double seconds) {
        while (world.time().unscaledTime() + 1e-9 < seconds) Step();
    }

    rb::World world;
    bool loaded = false;
    std::string message;

  private:
    static inline int s_count = 0;
    rb::Registries m_registries;
    std::filesystem::path m_dir;
};

}  // namespace movementtest
