// A feedback that sends one of the nine commands to a tween-path component.
#pragma once

#include "engine/feedback/Feedback.h"
#include "engine/tween/TweenCommand.h"
#include "engine/tween/TweenPath.h"

namespace game {

class TweenPathFeedback : public rb::Feedback {
  public:
    using Modes = rb::TweenCommand;  // the modes are the commands, in the same order

    const char* TypeName() const override { return "TweenPathFeedback"; }
    rb::Ref<rb::TweenPath> TargetTweenPath;
    Modes Mode = Modes::Play;
    void PlayFeedback(rb::Vector3 position, float intensity) override;
};

}  // namespace game
