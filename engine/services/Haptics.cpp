/*
 * Looks a pattern up by name in a fixed table, traces the play and passes its strength and length
 * to the rumble device. The end time on the unscaled clock is what tells whether something is
 * playing, with or without a device. Unknown names are remembered so each is logged once.
 */
#include "engine/services/Haptics.h"

#include <algorithm>

#include "engine/services/RumbleDevice.h"

namespace rb {
namespace {
// How each pattern feels on a gamepad: a strength and a length.
constexpr HapticPattern kPatterns[] = {
    {"Selection", 0.20f, 0.03f},   {"Success", 0.55f, 0.18f},     {"Warning", 0.65f, 0.22f},
    {"Failure", 0.85f, 0.32f},     {"LightImpact", 0.30f, 0.05f}, {"MediumImpact", 0.55f, 0.07f},
    {"HeavyImpact", 0.90f, 0.09f}, {"RigidImpact", 1.00f, 0.04f}, {"SoftImpact", 0.40f, 0.12f},
};
}  // namespace

const HapticPattern* Haptics::FindPattern(std::string_view name) {
    for (const auto& p : kPatterns)
        if (name == p.name) return &p;
    return nullptr;
}

bool Haptics::Play(std::string_view patternName) {
    const HapticPattern* p = FindPattern(patternName);
    if (!p) {
        if (std::find(m_reportedUnknown.begin(), m_reportedUnknown.end(), patternName) ==
            m_reportedUnknown.end()) {
            m_reportedUnknown.emplace_back(patternName);
            std::string known;
            for (const auto& k : kPatterns) known += (known.empty() ? "" : ", ") + std::string(k.name);
            m_world.Log("no haptic pattern named \"" + std::string(patternName) + "\" (patterns: " + known +
                        ")");
        }
        return false;
    }
    if (m_world.trace().enabled()) {
        nlohmann::json fields{{"pattern", p->name}};
        if (!m_enabled) fields["muted"] = true;
        m_world.trace().Event("haptic", std::move(fields));
    }
    // Muted still counts as a success, since the name was valid, but the end time stays as it was.
    if (!m_enabled) return true;
    // The latest play replaces the end time, even with an earlier one: Success at 10.0 ends at
    // 10.18, and Selection at 10.01 moves that to 10.04.
    m_playingUntil = m_world.time().unscaledTime() + p->seconds;
    if (m_device) m_device->Rumble(p->strength, p->seconds);
    return true;
}

void Haptics::StopAll(bool stopGamepadRumble) {
    m_playingUntil = 0;
    if (stopGamepadRumble && m_device) m_device->StopRumble();
}

}  // namespace rb
