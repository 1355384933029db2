// The publisher analytics service: level started and level finished, appended as JSON lines to
// analytics.jsonl in the data folder (when there is one) and traced as `analytics`
// {name, ...the event's values}.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace rb {

class Analytics final : public WorldSystem {
  public:
    // An empty data folder writes no file (tests); the trace still gets every event.
    Analytics(World& world, std::string dataDir);

    void LevelStarted(std::string level);
    void LevelFinished(bool completed, int score);
    // Any event: {"name": name, ...fields}.
    void Event(const std::string& name, nlohmann::json fields = nlohmann::json::object());

    const std::string& filePath() const { return m_path; }
    int eventsWritten() const { return m_written; }

  private:
    // Appends one line (the fields and the time) to the file; false when it cannot.
    bool Append(nlohmann::json& line);
    void Sent(bool ok);

    World& m_world;
    std::string m_path;
    // The level events' lines, kept and refilled in place, and the text they are written with:
    // an event in play allocates nothing.
    nlohmann::json m_started;
    nlohmann::json m_finished;
    std::string m_text;
    std::unique_ptr<nlohmann::detail::serializer<nlohmann::json>> m_writer;
    int m_written = 0;
    bool m_reportedFailure = false;
};

}  // namespace rb
