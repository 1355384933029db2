// Haptic patterns by name (Selection, Success, Warning, Failure, LightImpact, MediumImpact,
// HeavyImpact, RigidImpact, SoftImpact), each a strength and a length. A connected gamepad
// rumbles with them. Every play is traced as `haptic` {pattern}; one that does not rumble
// because haptics are switched off carries "muted": true.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace rb {

class RumbleDevice;

struct HapticPattern {
    const char* name;
    float strength;  // 0..1
    float seconds;
};

class Haptics final : public WorldSystem {
  public:
    explicit Haptics(World& world, RumbleDevice* device = nullptr) : m_world(world), m_device(device) {}

    // False (with a log line the first time) for an unknown pattern.
    bool Play(std::string_view patternName);
    // Stops every running pattern; with stopGamepadRumble the gamepads' rumble stops too.
    void StopAll(bool stopGamepadRumble = true);
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    void SetDevice(RumbleDevice* device) { m_device = device; }

    static const HapticPattern* FindPattern(std::string_view name);
    bool isPlaying() const { return m_playingUntil > m_world.time().unscaledTime(); }

  private:
    World& m_world;
    RumbleDevice* m_device;
    bool m_enabled = true;
    double m_playingUntil = 0;
    std::vector<std::string> m_reportedUnknown;
};

}  // namespace rb
