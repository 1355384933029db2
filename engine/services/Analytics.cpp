/*
 * Turns game events into JSON lines on disk and into trace events, two outputs that work
 * independently. The two level events refill JSON objects built once in the constructor, while
 * other events build their own. Append stamps the time and writes the line, and its result goes to
 * Sent, which counts successes and logs failures.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rb {

Analytics::Analytics(World& world, std::string dataDir)
    : m_world(world),
      m_started{{"level", ""}, {"name", "level_started"}, {"time", 0.0}},
      m_finished{{"completed", false}, {"name", "level_finished"}, {"score", 0.0}, {"time", 0.0}} {
    // Adds a slash only when needed: "data" and "data/" both give "data/analytics.jsonl".
    if (!dataDir.empty()) m_path = dataDir + (dataDir.back() == '/' ? "" : "/") + "analytics.jsonl";
    m_started.at("level").get_ref<std::string&>().reserve(32);
    m_text.reserve(256);
    // The serializer writes into m_text for its whole life, so that string is cleared and
    // refilled, never replaced.
    m_writer = std::make_unique<nlohmann::detail::serializer<nlohmann::json>>(
        nlohmann::detail::output_adapter<char>(m_text), ' ');
}

void Analytics::LevelStarted(std::string level) {
    if (!m_path.empty()) {
        // Copied here because the trace below moves from `level`; the file must come first.
        m_started.at("level").get_ref<std::string&>() = level;
        Sent(Append(m_started));
    }
    if (m_world.trace().enabled())
        m_world.trace().Event("analytics", {{"level", std::move(level)}, {"name", "level_started"}});
}

void Analytics::LevelFinished(bool completed, int score) {
    // The service takes the score as a float.
    if (!m_path.empty()) {
        m_finished.at("completed") = completed;
        m_finished.at("score") = static_cast<double>(score);
        Sent(Append(m_finished));
    }
    if (m_world.trace().enabled())
        m_world.trace().Event(
            "analytics",
            {{"completed", completed}, {"name", "level_finished"}, {"score", static_cast<double>(score)}});
}

void Analytics::Event(const std::string& name, nlohmann::json fields) {
    // Anything but an object is dropped, as a name could not be added to it.
    if (!fields.is_object()) fields = nlohmann::json::object();
    fields["name"] = name;
    if (!m_path.empty()) {
        // Append adds the time to its argument, so a copy keeps it out of the trace.
        nlohmann::json line = fields;
        Sent(Append(line));
    }
    m_world.trace().Event("analytics", std::move(fields));
}

bool Analytics::Append(nlohmann::json& line) {
    const double now = m_world.time().unscaledTime();
    if (auto it = line.find("time"); it != line.end())
        *it = now;  // a kept line: no new entry
    else
        line["time"] = now;
    m_text.clear();
    m_writer->dump(line, false, false, 0);
    m_text += '\n';
    // One line at a time, appended and flushed: a crash later loses no event already sent.
    std::FILE* f = std::fopen(m_path.c_str(), "ab");
    if (!f) return false;
    const bool ok = std::fwrite(m_text.data(), 1, m_text.size(), f) == m_text.size();
    // Closing comes first in the test so the file is closed even after a short write; it also
    // flushes, so its failure counts.
    return std::fclose(f) == 0 && ok;
}

void Analytics::Sent(bool ok) {
    if (ok) {
        ++m_written;
        // A success re-arms the message: a run of failures logs once, and a later run logs again.
        m_reportedFailure = false;
    } else if (!m_reportedFailure) {
        m_reportedFailure = true;
        m_world.Log("analytics: cannot append to " + m_path + ": " + std::strerror(errno));
    }
}

}  // namespace rb
