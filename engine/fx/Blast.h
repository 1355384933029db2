// A radial impulse: after a delay, every dynamic body within `radius` gets a velocity change away
// from the blast, falling off linearly with distance, with an upward lift.
#pragma once

#include "engine/core/Component.h"

namespace rb {

class Blast : public Component {
  public:
    const char* TypeName() const override { return "Blast"; }

    float radius = 5;
    float force = 10;            // velocity change at the centre
    float upwards = 1;           // extra lift at the centre
    void Detonate(float delay);  // bindable
    int lastHitCount() const { return m_hits; }

  private:
    Routine DetonateAfter(float delay);
    void Explode();
    int m_hits = 0;
};

}  // namespace rb
