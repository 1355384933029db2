// The run's trace: JSON lines, one event a line, each with the game time `t`, the `frame` and the
// `event` name, then the event's own fields. Without a file it costs nothing.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rb {

class Trace {
  public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Opens (truncating) the trace file; false with a message when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    void Close();
    // Closes the file; false with a message when a line could not be written (a full disk).
    bool Close(std::string& error);
    bool enabled() const { return m_file != nullptr || static_cast<bool>(m_listener); }

    void SetClock(double gameTime, long long frame) {
        m_time = gameTime;
        m_frame = frame;
    }
    void Event(std::string_view name, nlohmann::json fields = nlohmann::json::object());

    // Called for every event, for narration and tests.
    void SetListener(std::function<void(const nlohmann::json&)> listener) {
        m_listener = std::move(listener);
    }

  private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    int m_writeError = 0;  // the first failed write's errno
    std::function<void(const nlohmann::json&)> m_listener;
    double m_time = 0;
    long long m_frame = 0;
};

}  // namespace rb
