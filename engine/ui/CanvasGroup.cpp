/*
 * Both queries climb from an object through its transform parents to the root, reading the enabled
 * groups on the way; nothing is cached, so a changed group counts at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace rb {

void CanvasGroup::SetAlpha(float a) {
    alpha = Mathf::Clamp01(a);
}

// Clamped again here because alpha is a public field; 0.5 under 0.5 gives 0.25.
float CanvasGroup::AlphaOf(const GameObject& o) {
    float a = 1;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled())
            a *= Mathf::Clamp01(g->alpha);
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().GetComponent<CanvasGroup>();
            g && g->enabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace rb
