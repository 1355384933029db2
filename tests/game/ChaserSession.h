// A headless run of the real game for the chaser tests: a scene of the shipped build, or a small
// scene written by the test that places the shipped templates, played with an input script as
// `rebound --headless --input` plays it, with the trace kept and the objects at hand.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace chasertest {

namespace fs = std::filesystem;

class Session {
  public:
    // Plays build index `scene` of the shipped content, by the input script or the built-in player.
    Session(int scene, const std::string& input, bool autoplay = false) : m_autoplay(autoplay) {
        Open(fs::path(REBOUND_SOURCE_DIR) / "content", scene, input);
    }
    // Plays a scene of its own, `objects` being the JSON array of its root objects; the shipped
    // templates are at hand as "templates/...".
    Session(const std::string& objects, const std::string& input) {
        const fs::path content = Dir() / "content";
        fs::create_directories(content / "scenes");
        fs::copy(fs::path(REBOUND_SOURCE_DIR) / "content/templates", content / "templates",
                 fs::copy_options::recursive);
        std::ofstream(content / "build.json") << R"({"scenes": ["scenes/test.json"]})";
        std::ofstream(content / "scenes/test.json") << R"({"objects": )" << objects << "}";
        Open(content, 0, input);
    }
    ~Session() {
        m_session.world.reset();
        fs::remove_all(Dir());
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    rb::World& world() { return *m_session.world; }
    const std::vector<nlohmann::json>& events() const { return m_events; }
    double time() { return world().time().time(); }

    void Seconds(double s, double dt = 1.0 / 60.0) {
        const double end = time() + s - 1e-9;
        while (time() < end) world().Frame(dt);
    }
    // Plays until `done` holds (true) or `seconds` have passed (false).
    template <class Fn>
    bool Until(Fn&& done, double seconds, double dt = 1.0 / 60.0) {
        const double end = time() + seconds;
        while (!done()) {
            if (time() > end) return false;
            world().Frame(dt);
        }
        return true;
    }
    template <class T>
    T* Get(const char* object) {
        rb::GameObject* o = world().Find(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The game times of the trace events of one kind that match.
    template <class Fn>
    std::vector<double> Times(const char* event, Fn&& match) const {
        std::vector<double> out;
        for (const auto& e : m_events)
            if (e["event"] == event && match(e)) out.push_back(e["t"]);
        return out;
    }
    std::vector<double> Played(const std::string& list) const {
        return Times("feedback", [&](const nlohmann::json& e) { return e["list"] == list; });
    }
    std::vector<double> Triggers(const std::string& object, const std::string& trigger) const {
        return Times("animation", [&](const nlohmann::json& e) {
            return e["object"] == object && e["trigger"] == trigger;
        });
    }
    std::vector<double> Logged(const std::string& text) const {
        return Times("log", [&](const nlohmann::json& e) { return e["text"] == text; });
    }
    std::vector<double> Shown(const std::string& screen) const {
        return Times("screen",
                     [&](const nlohmann::json& e) { return e["name"] == screen && e["shown"] == true; });
    }

  private:
    fs::path Dir() const {
        return fs::temp_directory_path() /
               ("rebound-chasers-" + std::to_string(::getpid()) + "-" + std::to_string(m_serial));
    }
    void Open(const fs::path& content, int scene, const std::string& input) {
        fs::create_directories(Dir());
        app::Options o;
        o.headless = true;
        o.scene = scene;
        o.seed = 1;
        o.contentDir = content.string();
        o.dataDir = (Dir() / "data").string();
        o.autoplay = m_autoplay;
        if (!input.empty()) {
            o.inputFile = (Dir() / "input.txt").string();
            std::ofstream(o.inputFile) << input;
        }
        m_ok = app::OpenSession(o, m_session, m_error) == 0;
        if (!m_ok) return;
        m_session.world->trace().SetListener([this](const nlohmann::json& e) { m_events.push_back(e); });
        m_session.world->Frame(1.0 / 60.0);  // the scene loads in the first frame
    }

    static int NextSerial() {
        static int serial = 0;
        return ++serial;
    }
    int m_serial = NextSerial();
    bool m_autoplay = false;
    app::Session m_session;
    std::vector<nlohmann::json> m_events;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace chasertest
