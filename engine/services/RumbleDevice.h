// Something that can rumble: the window's connected gamepads. Haptics plays patterns on it.
#pragma once

namespace rb {

class RumbleDevice {
  public:
    virtual ~RumbleDevice() = default;
    virtual void Rumble(float strength, float seconds) = 0;  // strength 0..1
    virtual void StopRumble() = 0;
};

}  // namespace rb
