// Turns its object at a steady rate (degrees per second about its local axes): spinning props,
// and the orbiting comet of the demo scene that shows a trail.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class Rotator : public Component {
  public:
    Vector3 degreesPerSecond{0, 90, 0};
    const char* TypeName() const override { return "Rotator"; }

  protected:
    void Update() override;
};

}  // namespace rb
