#include "game/ui/KeysOnly.h"

#include "engine/core/World.h"

namespace game {

void KeysOnly::Awake() {
    if (!m_graphic) m_graphic = GetComponent<rb::Graphic>();
}

void KeysOnly::OnEnable() {
    Apply();
}

// The platform's answer arrives with the input's first frame: checked again each frame.
void KeysOnly::Update() {
    Apply();
}

void KeysOnly::Apply() {
    rb::Graphic* g = m_graphic.Get();
    const bool keys = world().input().hasKeyboard();
    if (g && g->enabled() != keys) g->SetEnabled(keys);
}

}  // namespace game
