/*
 * Invokes the bound call; an unset binding is skipped silently, while a failed call is logged.
 */
#include "engine/feedback/ItemCallFeedback.h"

#include "engine/core/World.h"

namespace rb {

void ItemCallFeedback::PlayFeedback(Vector3, float) {
    if (!call.IsSet()) return;
    if (!call.Invoke())
        if (World* w = world()) w->Log("feedback call " + call.description + " skipped: its item is gone");
}

}  // namespace rb
