/*
 * Sets the target's own active flag by mode, or does nothing when the target is absent.
 */
#include "engine/feedback/SetActiveFeedback.h"

namespace rb {

void SetActiveFeedback::PlayFeedback(Vector3, float) {
    GameObject* o = target.Get();
    if (!o) return;
    switch (mode) {
        case SetActiveMode::Activate:
            o->SetActive(true);
            break;
        case SetActiveMode::Deactivate:
            o->SetActive(false);
            break;
        case SetActiveMode::Toggle:
            // Flips the object's own flag, whatever the state of its parents.
            o->SetActive(!o->activeSelf());
            break;
    }
}

}  // namespace rb
