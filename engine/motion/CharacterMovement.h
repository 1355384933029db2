// The character-movement kit's movement: moves the physics body on its object (or its
// children). It takes the controller's horizontal velocity changes and impulses, and holds the
// body to the ground while it is grounded and not moving up: velocity into the ground goes and
// the feet are put on the ground, so a landing ends at the same height whatever the fall. A
// body moving up, or one whose grounding is suspended, is never held, so a bounce given at a
// landing always leaves the ground. Give the character's collider friction 0, so that contacts
// do not fight the controller.
#pragma once

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace rb {

class GroundDetector;
class Rigidbody;

class CharacterMovement : public Component {
  public:
    const char* TypeName() const override { return "CharacterMovement"; }

    bool groundConstraint = true;  // hold the body on the ground while grounded
    bool detectGround = false;     // run the detector each physics step (when nothing else does)

    // Cancels the body's velocity along its up direction, then adds `impulse` to the velocity,
    // whatever the body's mass.
    void ApplyImpulse(Vector3 impulse);
    // For `seconds` of game time the body counts as not grounded.
    void PauseGroundConstraint(float seconds);
    bool groundingPaused() const;

    // Grounded by the detector's latest result (of this or the previous physics step), not
    // paused, and not moving up.
    bool isGrounded() const;
    // Moves the horizontal velocity (the part across the body's up) towards `desired` by at most
    // maxDelta this step.
    void MoveHorizontalTowards(Vector3 desired, float maxDelta);
    // Brakes the horizontal velocity: v <- max(0, |v| - (deceleration + friction × |v|) × step).
    void BrakeHorizontal(float deceleration, float friction, float step);

    Rigidbody* rigidbody() const;
    GroundDetector* groundDetector() const;
    Vector3 up() const;

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    Ref<Rigidbody> m_body;
    Ref<GroundDetector> m_detector;
    double m_pausedUntil = -1;
};

}  // namespace rb
