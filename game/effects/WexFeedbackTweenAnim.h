// A feedback that restarts one tween-animation component.
#pragma once

#include "engine/feedback/Feedback.h"
#include "engine/tween/TweenAnimation.h"

namespace game {

class WexFeedbackTweenAnim : public rb::Feedback {
  public:
    const char* TypeName() const override { return "WexFeedbackTweenAnim"; }
    rb::Ref<rb::TweenAnimation> TweenObj;
    void PlayFeedback(rb::Vector3 position, float intensity) override;
};

}  // namespace game
