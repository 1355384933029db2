#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rb {

Analytics::Analytics(World& world, std::string dataDir) : m_world(world) {
    if (!dataDir.empty()) m_path = dataDir + (dataDir.back() == '/' ? "" : "/") + "analytics.jsonl";
}

void Analytics::LevelStarted(std::string level) {
    Event("level_started", {{"level", std::move(level)}});
}

void Analytics::LevelFinished(bool completed, int score) {
    // The service takes the score as a float.
    Event("level_finished", {{"completed", completed}, {"score", static_cast<double>(score)}});
}

void Analytics::Event(const std::string& name, nlohmann::json fields) {
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields["name"] = name;
    if (!m_path.empty()) {
        nlohmann::json line = fields;
        line["time"] = m_world.time().unscaledTime();
        // One line at a time, appended and flushed: a crash later loses no event already sent.
        std::FILE* f = std::fopen(m_path.c_str(), "ab");
        bool ok = f != nullptr;
        if (f) {
            const std::string text = line.dump() + "\n";
            ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
            ok = std::fclose(f) == 0 && ok;
        }
        if (ok) {
            ++m_written;
            m_reportedFailure = false;
        } else if (!m_reportedFailure) {
            m_reportedFailure = true;
            m_world.Log("analytics: cannot append to " + m_path + ": " + std::strerror(errno));
        }
    }
    m_world.trace().Event("analytics", std::move(fields));
}

}  // namespace rb
