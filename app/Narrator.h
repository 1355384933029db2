// Prints what happens in a run as plain sentences (for --narrate and scripts/play without a display).
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace rb {
class World;
}

namespace app {

class Narrator {
public:
    explicit Narrator(bool enabled) : m_enabled(enabled) {}
    void Attach(rb::World& world);
    void Summary(rb::World& world) const;

private:
    void Say(const nlohmann::json& event);
    bool m_enabled;
    std::map<std::string, int> m_counts;
};

}  // namespace app
