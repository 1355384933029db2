/*
 * Claims a shared static slot on waking, and flips the panel on a key press.
 */
#include "game/devtools/DebugOverlayToggle.h"

#include "engine/core/World.h"

namespace game {

void DebugOverlayToggle::Awake() {
    DebugOverlayToggle* other = s_live.Get();
    // An overlay from another world, or one already being destroyed, does not count, so this one
    // replaces it.
    if (other && other != this && &other->world() == &world() && !other->gameObject().isDestroying()) {
        world().Destroy(&gameObject());
        return;
    }
    s_live = this;
}

void DebugOverlayToggle::Update() {
    if (!world().input().GetKeyDown(rb::Key::F1)) return;
    if (rb::GameObject* p = panel.Get()) p->SetActive(!p->activeSelf());
}

}  // namespace game
