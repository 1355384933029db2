#include "game/devtools/Wex_DebugManagerExtension.h"

#include <charconv>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "game/movement/PlayerSwerveMovement.h"

namespace game {

bool Wex_DebugManagerExtension::ParseNumber(std::string_view text, float& out) {
    if (text.empty()) return false;
    // from_chars takes no sign '+' and no spaces, and reads '.' whatever the locale says.
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void Wex_DebugManagerExtension::Start() {
    // Typed text reaches a field at the frame's render point, after every Update: tuning on the
    // change itself puts the new value into the steering in the frame it was typed.
    const rb::Ref<Wex_DebugManagerExtension> self(this);
    for (rb::InputField* field : {IfSideWaysSpeed.Get(), IfSmoothSpeed.Get()})
        if (field)
            field->AddValueChangedListener([self] {
                if (Wex_DebugManagerExtension* e = self.Get(); e && e->isActiveAndEnabled()) e->Tune();
            });
}

void Wex_DebugManagerExtension::Tune() {
    if (!psm) psm = world().FindObjectOfType<PlayerSwerveMovement>();
    const rb::InputField* sideways = IfSideWaysSpeed.Get();
    const rb::InputField* smooth = IfSmoothSpeed.Get();
    if (!sideways || !smooth) return;
    if (!ParseNumber(sideways->text(), sidewaysSpeed) || !ParseNumber(smooth->text(), smoothSpeed)) return;
    if (PlayerSwerveMovement* steering = psm.Get()) {
        steering->sidewaysSpeed = sidewaysSpeed;
        steering->smoothFactor = smoothSpeed;
    }
}

}  // namespace game
