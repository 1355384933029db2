#include "app/Narrator.h"

#include <cstdio>

#include "engine/core/World.h"

namespace app {

void Narrator::Attach(rb::World& world) {
    world.trace().SetListener([this](const nlohmann::json& e) { Say(e); });
}

void Narrator::Say(const nlohmann::json& e) {
    const std::string name = e.value("event", "");
    ++m_counts[name];
    const double t = e.value("t", 0.0);
    if (name == "scene_loaded") {
        std::printf("[%7.2fs] scene %d loaded: %s\n", t, e.value("index", -1), e.value("name", "").c_str());
    } else if (name == "log") {
        std::printf("[%7.2fs] %s\n", t, e.value("text", "").c_str());
    } else if (name == "screen") {
        std::printf("[%7.2fs] screen %s %s\n", t, e.value("name", "").c_str(), e.value("shown", true) ? "shown" : "hidden");
    } else if (name == "analytics") {
        std::printf("[%7.2fs] analytics: %s\n", t, e.dump().c_str());
    } else if (name == "settings_write") {
        std::printf("[%7.2fs] saved %s = %d\n", t, e.value("key", "").c_str(), e.value("value", 0));
    } else if (name == "result") {
        std::printf("[%7.2fs] result: %s\n", t, e.dump().c_str());
    }
    std::fflush(stdout);
}

void Narrator::Summary(rb::World& world) const {
    if (!m_enabled) return;
    std::printf("[%7.2fs] run over after %lld frames", world.time().time(), static_cast<long long>(world.time().frameCount()));
    for (const auto& [name, n] : m_counts)
        if (name != "log" && name != "run_started") std::printf(", %d %s", n, name.c_str());
    std::printf("\n");
}

}  // namespace app
