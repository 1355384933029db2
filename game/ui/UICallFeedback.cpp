/*
 * Invokes the bound call if one is set, and logs it as skipped when Invoke returns false.
 */
#include "game/ui/UICallFeedback.h"

#include "engine/core/World.h"

namespace game {

void UICallFeedback::PlayUI(rb::Vector3, float) {
    if (!call.IsSet()) return;
    if (!call.Invoke())
        if (rb::World* w = world())
            w->Log("feedback call " + call.description() + " skipped: its target is gone or inactive");
}

}  // namespace game
