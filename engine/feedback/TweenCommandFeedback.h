// Sends one of the nine tween commands to a tween-animation or a tween-path component.
#pragma once

#include "engine/feedback/Feedback.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenPath.h"

namespace rb {

class TweenCommandFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "TweenCommand"; }
    Ref<TweenAnimation> animation;
    Ref<TweenPath> path;
    TweenCommand command = TweenCommand::Play;
    void PlayFeedback(Vector3 position, float intensity) override;
};

}  // namespace rb
