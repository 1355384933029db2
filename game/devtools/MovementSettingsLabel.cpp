/*
 * Formats the referenced module's values afresh each frame, but touches the world text only when
 * the resulting string differs from the last one written.
 */
#include "game/devtools/MovementSettingsLabel.h"

#include <cstdio>

#include "engine/render/WorldText.h"
#include "game/movement/MovementSettingsModule.h"

namespace game {

void MovementSettingsLabel::Update() {
    const MovementSettingsModule* s = settings.Get();
    rb::WorldText* label = GetComponent<rb::WorldText>();
    // Both are looked up every frame, so a module or text that turns up later is picked up then.
    if (!s || !label) return;
    char buf[160];
    // snprintf cuts the text at 159 characters plus the terminator; a preset other than
    // BasicSwerve reads as "Default".
    std::snprintf(buf, sizeof buf, "%s: forward %g  sideways %g\nsmooth %g  bounds %g..%g",
                  s->activeMovementSettings == MovementSettings::BasicSwerve ? "BasicSwerve" : "Default",
                  static_cast<double>(s->forwardSpeed), static_cast<double>(s->sidewaysSpeed),
                  static_cast<double>(s->smoothFactor), static_cast<double>(s->m_Boundary.x),
                  static_cast<double>(s->m_Boundary.y));
    if (m_text != buf) {
        m_text = buf;
        label->SetText(m_text);
    }
}

}  // namespace game
