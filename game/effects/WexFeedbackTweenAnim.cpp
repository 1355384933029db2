/*
 * Restarts the target tween on play if active; without a target nothing happens.
 */
#include "game/effects/WexFeedbackTweenAnim.h"

namespace game {

void WexFeedbackTweenAnim::PlayFeedback(rb::Vector3, float) {
    if (!isActive()) return;
    if (rb::TweenAnimation* t = TweenObj.Get()) t->Restart();
}

}  // namespace game
