#include "game/ui/UIFeedback.h"

#include "engine/ui/CanvasGroup.h"

namespace game {

void UIFeedback::PlayFeedback(rb::Vector3 position, float intensity) {
    // Shown: active and not on its way out (a fading-out screen is locked). A reference that
    // was set and whose object is gone counts as hidden.
    if (!onlyIfShown.handle().IsNull()) {
        const rb::GameObject* o = onlyIfShown.Get();
        if (!o || !o->activeInHierarchy() || !rb::CanvasGroup::InteractableOf(*o)) return;
    }
    PlayUI(position, intensity);
}

}  // namespace game
