// An input source that replays a script of timed pointer, key and tap actions (see docs/input.md):
//
//   # seconds  action  arguments
//   0.5 press 270 300        pointer down at (x, y) pixels, origin bottom-left
//   0.8 drag 270 300 370 300 0.4   held pointer moves from one point to another over 0.4 s
//   2.0 release
//   2.5 key Space
//   3.0 tap StartButton      the interface control of that name is tapped
//   4.0 leave                the player leaves the game (the window loses focus)
//   9.0 quit
//
// Times are real seconds since the run began, so a script also drives a paused game.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace rb {

class InputScript final : public InputSource {
  public:
    enum class Action { Press, Move, Drag, Release, Key, Tap, Leave, Quit };
    struct Step {
        double time = 0;
        Action action = Action::Press;
        Vector2 from{}, to{};
        double duration = 0;
        Key key = Key::Count;
        std::string name;
        int line = 0;
    };

    // Parses a script; false with "FILE:LINE: reason" on the first bad line.
    static bool Parse(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    void Poll(InputFrame& frame, double realTime) override;
    const std::vector<Step>& steps() const { return m_steps; }
    bool finished() const { return m_next >= m_steps.size() && m_drag < 0; }

  private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    long m_drag = -1;  // the step of the drag under way, -1 none
};

}  // namespace rb
