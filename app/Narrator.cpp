/*
 * Turns the world's trace events into timestamped sentences on standard output. Attach routes each
 * event to Say, which picks the sentence by event name and keeps the state of the current level:
 * its name, start time, bounces and flights. A scene load resets that state, a result screen makes
 * EndLevel print it, and Summary reports the totals of the run.
 */
#include "app/Narrator.h"

#include <cstdio>

#include "engine/core/World.h"

namespace app {

void Narrator::Attach(rb::World& world) {
    // The listener holds this object's address, so the narrator must stay alive and in place while
    // the world can still send events.
    world.trace().SetListener([this](const nlohmann::json& e) { Say(e); });
}

void Narrator::EndLevel(double t, const char* how) {
    // A result that comes before any named scene has loaded gets no sentence, though Say has
    // already counted it.
    if (m_level.empty()) return;
    std::printf("[%7.2fs] %s %s after %.1f s: %d bounces, %d flight(s)\n", t, m_level.c_str(), how,
                t - m_levelStart, m_bounces, m_flights);
}

void Narrator::Say(const nlohmann::json& e) {
    const std::string name = e.value("event", "");
    ++m_counts[name];
    const double t = e.value("t", 0.0);
    if (name == "scene_loaded") {
        m_level = e.value("name", "");
        m_levelStart = t;
        m_bounces = m_flights = 0;
        std::printf("[%7.2fs] scene %d loaded: %s\n", t, e.value("index", -1), m_level.c_str());
    } else if (name == "log") {
        const std::string text = e.value("text", "");
        if (text != m_lastLog)
            std::printf("[%7.2fs] %s\n", t, text.c_str());  // a run of one line is said once
        // The early return keeps this text for the next comparison. Every other event clears it at
        // the end of Say, so two equal log lines in a row print once, but print twice with a
        // bounce between them.
        m_lastLog = text;
        return;
    } else if (name == "feedback") {
        // The name is tested first, so only landings raise the counter; a sentence follows at 10,
        // 20, 30 and so on.
        if (e.value("list", "") == "FXManager.FB_BallLanded" && ++m_bounces % 10 == 0)
            std::printf("[%7.2fs] %d bounces so far\n", t, m_bounces);
    } else if (name == "flight") {
        const std::string phase = e.value("phase", "");
        if (phase == "launch") ++m_flights;
        std::printf("[%7.2fs] flight: %s at z %.1f\n", t, phase.c_str(), e.value("z", 0.0));
    } else if (name == "screen") {
        const std::string screen = e.value("name", "");
        // Only the showing of a screen is told, not its hiding.
        if (e.value("shown", false)) {
            if (screen == "GameCompleted")
                ++m_won, EndLevel(t, "completed");
            else if (screen == "GameLost")
                ++m_lost, EndLevel(t, "lost");
            else if (screen == "Pause")
                std::printf("[%7.2fs] playing (the pause button is up)\n", t);
            else
                std::printf("[%7.2fs] screen %s shown\n", t, screen.c_str());
        }
    } else if (name == "button") {
        std::printf("[%7.2fs] tapped %s\n", t, e.value("name", "").c_str());
    } else if (name == "analytics") {
        std::printf("[%7.2fs] analytics: %s %s\n", t, e.value("name", "").c_str(), e.dump().c_str());
    }
    m_lastLog.clear();
    // Flushed per event, so the sentences appear at once even when the output goes to a pipe.
    std::fflush(stdout);
}

void Narrator::Summary(rb::World& world) const {
    if (!m_enabled) return;
    std::printf("[%7.2fs] run over after %lld frames: %d level(s) completed, %d lost\n", world.time().time(),
                static_cast<long long>(world.time().frameCount()), m_won, m_lost);
}

}  // namespace app
