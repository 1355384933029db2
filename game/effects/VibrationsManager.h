// One operation a haptic pattern, for controls, animations and feedback lists. Each plays its
// pattern through the world's haptics (which also rumbles connected gamepads; there is no plain
// vibration fall-back and no timed-pattern runner, for every controller).
#pragma once

#include "engine/core/Component.h"

namespace rb {
class World;
}

namespace game {

class VibrationsManager : public rb::Component {
  public:
    const char* TypeName() const override { return "VibrationsManager"; }

    static void Haptic_Success(rb::World& world);
    static void Haptic_Failure(rb::World& world);
    static void Haptic_SoftImpact(rb::World& world);
    static void Haptic_MediumImpact(rb::World& world);
    static void Haptic_HeavyImpact(rb::World& world);
    static void Haptic_RigidImpact(rb::World& world);
    static void Haptic_LightImpact(rb::World& world);
    static void Haptic_Selection(rb::World& world);

    // The bindable forms, on this component's world.
    void Haptic_Success() { Haptic_Success(world()); }
    void Haptic_Failure() { Haptic_Failure(world()); }
    void Haptic_SoftImpact() { Haptic_SoftImpact(world()); }
    void Haptic_MediumImpact() { Haptic_MediumImpact(world()); }
    void Haptic_HeavyImpact() { Haptic_HeavyImpact(world()); }
    void Haptic_RigidImpact() { Haptic_RigidImpact(world()); }
    void Haptic_LightImpact() { Haptic_LightImpact(world()); }
    void Haptic_Selection() { Haptic_Selection(world()); }
};

}  // namespace game
