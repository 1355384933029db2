// The character-movement kit's controller base. Once a frame it asks HandleInput (the hook a
// game controller overrides) for the move direction; every physics step it accelerates the
// body's horizontal velocity towards moveDirection × speed at `acceleration` (times airControl
// while airborne), and when the direction is zero brakes it by `deceleration` and the friction
// of the ground or the air (times brakingFriction). It needs a CharacterMovement on its object.
#pragma once

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace rb {

class CharacterMovement;

class CharacterController : public Component {
  public:
    const char* TypeName() const override { return "CharacterController"; }

    CheckedFloat<0> speed{5.0f};            // units per second
    CheckedFloat<0> acceleration{20.0f};    // units per second squared
    CheckedFloat<0> deceleration{20.0f};    // units per second squared, while braking
    CheckedFloat<0> groundFriction{8.0f};   // per second
    CheckedFloat<0> airFriction{0.5f};      // per second
    CheckedFloat<0> brakingFriction{1.0f};  // scale of the friction while braking
    CheckedFloat<0, 1> airControl{1.0f};    // share of the acceleration while airborne
    bool useVerticalMovement = false;       // the direction's up part is kept too (flying)

    Vector3 moveDirection() const { return m_moveDirection; }
    void SetMoveDirection(Vector3 d);  // longer than 1 is shortened to 1
    void SetSpeed(float s) { speed = s < 0 ? 0 : s; }
    void SetAcceleration(float a) { acceleration = a < 0 ? 0 : a; }
    CharacterMovement* characterMovement() const;

  protected:
    // Called once a frame before the controller's own frame work; sets the move direction.
    virtual void HandleInput() {}
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    Vector3 m_moveDirection;
    Ref<CharacterMovement> m_movement;
};

}  // namespace rb
