// The nine commands that tween-animation and tween-path components (and feedbacks) accept.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"

namespace rb {

enum class TweenCommand {
    Play,
    PlayBackwards,
    PlayForward,
    Pause,
    TogglePause,
    Rewind,
    Restart,
    Complete,
    Kill
};

template <>
struct EnumNames<TweenCommand> {
    static constexpr std::array names{"Play",   "PlayBackwards", "PlayForward", "Pause", "TogglePause",
                                      "Rewind", "Restart",       "Complete",    "Kill"};
};

class Tween;
// Sends the command to the tween; a value outside the nine does nothing and returns false.
bool SendTweenCommand(Tween& tween, TweenCommand command);

}  // namespace rb
