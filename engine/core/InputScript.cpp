/*
 * Turns a text script into a list of timed steps and plays them back as player input. Load reads a
 * file and hands its text to Parse, which checks it line by line and appends a step for each
 * action. Poll, called once a frame with a rising time, applies the steps that have come due to
 * the frame and then moves any drag under way. The position in the list and the current drag
 * persist between polls, so a script plays through once.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Quoted.h"

namespace rb {

// Empties `out` first, which also rewinds playback. On a bad line `out` keeps the steps read
// before it, so use it only after true.
bool InputScript::Parse(const std::string& text, const std::string& fileName, InputScript& out,
                        std::string& error) {
    out = InputScript{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double lastTime = 0;
    auto fail = [&](const std::string& why) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment goes before the NUL check, so a NUL after '#' is accepted, and no control
        // name can contain '#'.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Read as text, a NUL would end a number or a name early and the rest would go unseen.
        if (const auto nul = line.find('\0'); nul != std::string::npos)
            return fail("a NUL byte at column " + std::to_string(nul + 1));
        std::istringstream words(line);
        std::string timeWord, verb;
        if (!(words >> timeWord)) continue;  // blank or comment
        Step s;
        s.line = lineNo;
        char* end = nullptr;
        s.time = std::strtod(timeWord.c_str(), &end);
        // The whole word must be the number: "1.5x" stops at the x and is refused, as are "inf",
        // "nan" and negative times.
        if (end != timeWord.c_str() + timeWord.size() || !std::isfinite(s.time) || s.time < 0)
            return fail("expected a time in seconds, got " + Quoted(timeWord));
        // Poll stops at the first step not yet due, so it relies on this order. Equal times are
        // allowed and run in script order.
        if (s.time < lastTime) return fail("times must not go backwards");
        lastTime = s.time;
        if (!(words >> verb)) return fail("expected an action after the time");
        auto number = [&](float& v, const char* what) {
            std::string w;
            if (!(words >> w)) return fail(std::string("'") + verb + "' needs " + what);
            char* e = nullptr;
            v = std::strtof(w.c_str(), &e);
            if (e != w.c_str() + w.size() || !std::isfinite(v))
                return fail(std::string("expected ") + what + ", got " + Quoted(w));
            return true;
        };
        if (verb == "press" || verb == "move") {
            s.action = verb == "press" ? Action::Press : Action::Move;
            if (!number(s.to.x, "x in pixels") || !number(s.to.y, "y in pixels")) return false;
        } else if (verb == "drag") {
            s.action = Action::Drag;
            float d = 0;
            if (!number(s.from.x, "x1") || !number(s.from.y, "y1") || !number(s.to.x, "x2") ||
                !number(s.to.y, "y2") || !number(d, "a duration in seconds"))
                return false;
            if (d < 0) return fail("a drag's duration must not be negative");
            s.duration = d;
        } else if (verb == "release") {
            s.action = Action::Release;
        } else if (verb == "key") {
            s.action = Action::Key;
            std::string k;
            if (!(words >> k)) return fail("'key' needs a key name");
            s.key = KeyFromName(k);
            if (s.key == Key::Count) return fail("unknown key " + Quoted(k));
        } else if (verb == "tap") {
            s.action = Action::Tap;
            if (!(words >> s.name)) return fail("'tap' needs the name of an interface control");
        } else if (verb == "leave") {
            s.action = Action::Leave;
        } else if (verb == "quit") {
            s.action = Action::Quit;
        } else {
            return fail("unknown action " + Quoted(verb) +
                        " (actions: press, move, drag, release, key, tap, leave, quit)");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected " + Quoted(extra) + " after the action");
        out.m_steps.push_back(std::move(s));
    }
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    // With an error code the folder test does not throw; a path that cannot be examined goes on to
    // the open below.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the input script '" + path + "': it is a folder";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the input script '" + path + "'";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), path, out, error);
}

void InputScript::Poll(InputFrame& frame, double realTime) {
    // Lets a step run when rounding leaves the frame time a hair short, such as 0.7999999999 for a
    // step at 0.8.
    constexpr double kEps = 1e-9;
    // A long frame can make several steps due; they apply in order, so the last one to set the
    // pointer wins.
    while (m_next < m_steps.size() && m_steps[m_next].time <= realTime + kEps) {
        const long index = static_cast<long>(m_next++);
        const Step& s = m_steps[static_cast<std::size_t>(index)];
        switch (s.action) {
            case Action::Press:
                frame.pointerHeld = true;
                frame.pointerPosition = s.to;
                m_drag = -1;
                break;
            case Action::Move:
                frame.pointerPosition = s.to;
                m_drag = -1;
                break;
            case Action::Drag:
                frame.pointerHeld = true;
                frame.pointerPosition = s.from;
                // Kept as an index because the drag outlives this call; a later press, move,
                // release or drag replaces it.
                m_drag = index;
                break;
            case Action::Release:
                frame.pointerHeld = false;
                m_drag = -1;
                break;
            case Action::Key:
                // Lasts one frame, since Input::BeginFrame clears the presses before polling. The
                // held keys are left alone, so GetKey does not see a scripted key.
                frame.keysPressed.push_back(s.key);
                break;
            case Action::Tap:
                frame.taps.push_back(s.name);
                break;
            case Action::Leave:
                frame.playerLeft = true;
                break;
            case Action::Quit:
                frame.quitRequested = true;
                break;
        }
    }
    if (m_drag >= 0) {
        const Step& d = m_steps[static_cast<std::size_t>(m_drag)];
        // For a drag at 0.8 from x 270 to 370 over 0.4 s, time 1.0 gives 0.5 and x 320. A zero
        // duration jumps to the end without dividing.
        const double f = d.duration <= 0 ? 1.0 : std::clamp((realTime - d.time) / d.duration, 0.0, 1.0);
        frame.pointerPosition = Vector2::LerpUnclamped(d.from, d.to, static_cast<float>(f));
        // The pointer stays held at the end point until a release step.
        if (f >= 1.0) m_drag = -1;
    }
}

}  // namespace rb
