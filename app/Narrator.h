// Prints what happens in a run as plain sentences (for --narrate and scripts/play without a
// display): levels, bounces, flights, screens and results.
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
    void EndLevel(double t, const char* how);

    bool m_enabled;
    std::map<std::string, int> m_counts;
    std::string m_level;
    double m_levelStart = 0;
    int m_bounces = 0;
    int m_flights = 0;
    int m_won = 0, m_lost = 0;
    std::string m_lastLog;
};

}  // namespace app
