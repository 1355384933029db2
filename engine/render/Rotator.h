// Turns its object at a steady rate (degrees per second about its local axes): spinning props,
// and the orbiting comet of the demo scene that shows a trail. A prop that turns nothing physics
// watches is picture only: it rests when nothing is drawn or it is out of the camera's sight, and
// catches up the turn it missed once it is seen again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/render/DrawnWork.h"

namespace rb {

class Rotator : public Component {
  public:
    Vector3 degreesPerSecond{0, 90, 0};
    const char* TypeName() const override { return "Rotator"; }

  protected:
    void Update() override;

  private:
    void Owe(double seconds);

    DrawnOnlyWork m_work;
    double m_missed = 0;     // seconds of turn owed while resting
    double m_restedAt = -1;  // the game time of the last frame before a rest; -1: awake
};

}  // namespace rb
