// A feedback that sends one of the nine commands to a tween-path component.
#pragma once

#include "engine/feedback/Feedback.h"
#include "engine/tween/TweenPath.h"

namespace game {

class TweenPathFeedback : public rb::Feedback {
  public:
    enum class Modes {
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

    const char* TypeName() const override { return "TweenPathFeedback"; }
    rb::Ref<rb::TweenPath> TargetTweenPath;
    Modes Mode = Modes::Play;
    void PlayFeedback(rb::Vector3 position, float intensity) override;
};

}  // namespace game

template <>
struct rb::EnumNames<game::TweenPathFeedback::Modes> {
    static constexpr std::array names = rb::EnumNames<rb::TweenCommand>::names;
};
