// A signed squash and stretch of the meshes on this object and below it, along this object's up
// axis, keeping their volume: amount > 0 stretches (taller, thinner), amount < 0 squashes.
#pragma once

#include "engine/core/Component.h"

namespace rb {

class MeshStretch : public Component {
  public:
    float amount = 0;

    void SetAmount(float a) { amount = a; }
    // Scale along up; the two other axes get 1 / sqrt of it so the volume stays. Never below 0.05.
    float axialScale() const { return amount + 1.0f < 0.05f ? 0.05f : amount + 1.0f; }
    const char* TypeName() const override { return "MeshStretch"; }
};

}  // namespace rb
