// The switch of a character from animated to physical: SwitchToDead turns the character's part
// bodies dynamic, their colliders on, and its animator off. It happens once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class Ragdoll : public Component {
  public:
    const char* TypeName() const override { return "Ragdoll"; }

    Vector3 deathImpulse{};  // velocity change given to every part when it drops

    void SwitchToDead();  // bindable
    bool isDead() const { return m_dead; }

  protected:
    void Awake() override;

  private:
    bool m_dead = false;
};

}  // namespace rb
