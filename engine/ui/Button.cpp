#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace rb {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    ++m_clicks;
    if (onClick.IsSet()) onClick.Invoke();
    // A listener may destroy the button; the list is walked by index so that adding is safe.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]();
}

}  // namespace rb
