/*
 * Does for a tween path what TweenAnimationFeedback does for an animation, sharing its
 * CommandOfMode check; the position and intensity are ignored.
 */
#include "game/effects/TweenPathFeedback.h"

#include "game/effects/TweenAnimationFeedback.h"

namespace game {

void TweenPathFeedback::PlayFeedback(rb::Vector3, float) {
    rb::TweenCommand command;
    if (!CommandOfMode(static_cast<int>(Mode), command)) return;
    if (rb::TweenPath* t = TargetTweenPath.Get()) t->Send(command);
}

}  // namespace game
