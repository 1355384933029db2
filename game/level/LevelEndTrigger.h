// The level's end trigger: the ball's contact routing calls LevelCompleted when the ball enters.
#pragma once

#include "engine/core/Component.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class LevelEndTrigger : public rb::Component {
  public:
    rb::FeedbackList LevelCompletedFeedback;

    void LevelCompleted() { LevelCompletedFeedback.Play(); }

    const char* TypeName() const override { return "LevelEndTrigger"; }
};

}  // namespace game
