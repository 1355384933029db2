#include "engine/ui/Button.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    ++m_clicks;
    World& w = world();
    if (w.trace().enabled()) w.trace().Event("button", {{"name", gameObject().name}});
    if (!clickSound.empty())
        if (auto* audio = w.GetSystem<AudioSystem>()) audio->PlaySound(clickSound);
    if (onClick.IsSet()) onClick.Invoke();
    // A listener may destroy the button; the list is walked by index so that adding is safe.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]();
}

}  // namespace rb
