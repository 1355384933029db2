/*
 * Writes one compact JSON object per event to a file and hands the same content to a listener.
 * Event stamps each line with the clock last given to SetClock. The first write failure is
 * remembered, and the Close that takes an error string reports it.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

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
    m_path = path;
    m_writeError = 0;
    return true;
}

void Trace::Close() {
    std::string ignored;
    Close(ignored);
}

bool Trace::Close(std::string& error) {
    if (m_file) {
        // fclose flushes what is still buffered, so it can fail too; an earlier error takes
        // precedence.
        if (std::fclose(m_file) != 0 && m_writeError == 0) m_writeError = errno ? errno : EIO;
        m_file = nullptr;
    }
    if (m_writeError == 0) return true;
    error = "cannot write the trace file '" + m_path + "': " + std::strerror(m_writeError);
    m_writeError = 0;
    return false;
}

void Trace::Event(std::string_view name, nlohmann::json fields) {
    if (!enabled()) return;
    // Ordered, so that t, frame and event lead the line.
    nlohmann::ordered_json line;
    // Microsecond resolution keeps lines short; the value is deterministic either way.
    line["t"] = std::round(m_time * 1e6) / 1e6;
    line["frame"] = m_frame;
    line["event"] = name;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    if (m_file) {
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // Cleared so that a leftover errno is not taken for this write's cause.
        errno = 0;
        const bool ok = std::fputs(text.c_str(), m_file) >= 0 && std::fputc('\n', m_file) != EOF &&
                        std::fflush(m_file) == 0;
        if (!ok && m_writeError == 0) m_writeError = errno ? errno : EIO;
    }
    if (m_listener) m_listener(nlohmann::json(line));
}

}  // namespace rb
