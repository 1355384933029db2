// A scene's physics settings, authored on an object of the scene: applied to the world's
// physics when the object wakes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class PhysicsSettings : public Component {
  public:
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    const char* TypeName() const override { return "PhysicsSettings"; }

  protected:
    void Awake() override;
};

}  // namespace rb
