/*
 * Turns the stored mode into a tween command and sends it to the target, if there is one.
 */
#include "game/effects/TweenAnimationFeedback.h"

namespace game {

bool CommandOfMode(int mode, rb::TweenCommand& out) {
    // Kill has to stay the last command, as it is the upper bound; on false, out is left
    // unwritten, so callers must not read it.
    if (mode < 0 || mode > static_cast<int>(rb::TweenCommand::Kill)) return false;
    out = static_cast<rb::TweenCommand>(mode);  // the modes and the commands share their order
    return true;
}

void TweenAnimationFeedback::PlayFeedback(rb::Vector3, float) {
    rb::TweenCommand command;
    if (!CommandOfMode(static_cast<int>(Mode), command)) return;
    if (rb::TweenAnimation* t = TargetTweenAnimation.Get()) t->Send(command);
}

}  // namespace game
