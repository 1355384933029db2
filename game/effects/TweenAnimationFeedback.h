// A feedback that sends one of the nine commands to a tween-animation component.
#pragma once

#include "engine/feedback/Feedback.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenCommand.h"

namespace game {

class TweenAnimationFeedback : public rb::Feedback {
  public:
    using Modes = rb::TweenCommand;  // the modes are the commands, in the same order

    const char* TypeName() const override { return "TweenAnimationFeedback"; }
    rb::Ref<rb::TweenAnimation> TargetTweenAnimation;
    Modes Mode = Modes::Play;
    void PlayFeedback(rb::Vector3 position, float intensity) override;
};

// The command a mode names; false for a stored value outside the nine.
bool CommandOfMode(int mode, rb::TweenCommand& out);

}  // namespace game
