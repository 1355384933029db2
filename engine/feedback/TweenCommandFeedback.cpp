/*
 * Sends the same command to both references, animation first, skipping an absent one.
 */
#include "engine/feedback/TweenCommandFeedback.h"

namespace rb {

void TweenCommandFeedback::PlayFeedback(Vector3, float) {
    if (TweenAnimation* a = animation.Get()) a->Send(command);
    if (TweenPath* p = path.Get()) p->Send(command);
}

}  // namespace rb
