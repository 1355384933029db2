/*
 * Draws a settings switch from one number, m_position, which runs from 0 for off to 1 for on.
 * OnEnable jumps straight to the current state, Update slides towards it, and Show derives the
 * knob's place, the track's colour and the label from it.
 */
#include "game/ui/UISwitchView.h"

#include "engine/core/Mathf.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/SettingsUI.h"

namespace game {

bool UISwitchView::isOn() const {
    const SettingsUI* s = settings.Get();
    if (!s) return false;
    return which == SettingsSwitch::Haptics ? s->hapticsOn() : s->soundOn();
}

void UISwitchView::OnEnable() {
    m_position = isOn() ? 1.0f : 0.0f;
    Show(m_position);
}

void UISwitchView::Update() {
    const float goal = isOn() ? 1.0f : 0.0f;
    // Unscaled time keeps the switch moving while the time scale is 0. MoveTowards stops at the
    // goal; a speed of 5 would make the full slide last 0.2 seconds.
    m_position = rb::Mathf::MoveTowards(m_position, goal, speed * world().time().unscaledDeltaTime());
    Show(m_position);
}

void UISwitchView::Show(float f) {
    const rb::Vector3 knobAt = knobOff + (knobOn - knobOff) * f;
    if (rb::GameObject* k = knob.Get()) k->transform().SetLocalPosition(knobAt);
    if (rb::Graphic* t = track.Get())
        t->SetColor({offColor.r + (onColor.r - offColor.r) * f, offColor.g + (onColor.g - offColor.g) * f,
                     offColor.b + (onColor.b - offColor.b) * f, offColor.a + (onColor.a - offColor.a) * f});
    if (rb::Text* l = label.Get()) {
        l->SetText(f >= 0.5f ? onText : offText);
        // The word sits on the free side of the track, away from the knob.
        l->transform().SetLocalPosition(knobAt * -0.6f);
    }
}

}  // namespace game
