#include "game/devtools/Wex_DebugManagerExtension.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "game/movement/PlayerSwerveMovement.h"

namespace game {

bool Wex_DebugManagerExtension::ParseNumber(std::string_view text, float& out) {
    // The shape first: [-] digits [. digits] [e [+|-] digits], at least one digit before the
    // exponent; no spaces, no '+' in front, '.' as the only separator whatever the locale.
    std::size_t i = 0, digits = 0;
    auto run = [&] {
        std::size_t n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
        return n;
    };
    if (i < text.size() && text[i] == '-') ++i;
    digits += run();
    if (i < text.size() && text[i] == '.') ++i, digits += run();
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (run() == 0) return false;
    }
    if (i != text.size()) return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double v = 0;
    if (!(in >> v) || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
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
