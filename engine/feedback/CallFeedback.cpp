/*
 * Invokes the bound call when the list plays this item; an unset call is skipped without a log
 * entry.
 */
#include "engine/feedback/CallFeedback.h"

#include "engine/core/World.h"

namespace rb {

void CallFeedback::PlayFeedback(Vector3, float) {
    if (!call.IsSet()) return;
    if (!call.Invoke())
        if (World* w = world())
            w->Log("feedback call " + call.description() + " skipped: its target is gone or inactive");
}

}  // namespace rb
