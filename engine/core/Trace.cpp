#include "engine/core/Trace.h"

#include <cmath>

namespace rb {

Trace::~Trace() {
    Close();
}

bool Trace::Open(const std::string& path, std::string& error) {
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the trace file '" + path + "'";
        return false;
    }
    return true;
}

void Trace::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void Trace::Event(std::string_view name, nlohmann::json fields) {
    if (!enabled()) return;
    nlohmann::ordered_json line;
    // Microsecond resolution keeps lines short; the value is deterministic either way.
    line["t"] = std::round(m_time * 1e6) / 1e6;
    line["frame"] = m_frame;
    line["event"] = name;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    if (m_file) {
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs(text.c_str(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    if (m_listener) m_listener(nlohmann::json(line));
}

}  // namespace rb
