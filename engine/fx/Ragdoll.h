// The switch of a character from animated to physical: SwitchToDead turns the character's part
// bodies dynamic, their colliders on, and its animator off. It happens once. The parts are what
// the character is made of when it wakes: an object put in its hand later (a caught ball) is held,
// not dropped.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class Animator;
class Collider;
class Rigidbody;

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
    std::vector<Ref<Rigidbody>> m_bodies;
    std::vector<Ref<Collider>> m_colliders;
    std::vector<Ref<Animator>> m_animators;
};

}  // namespace rb
