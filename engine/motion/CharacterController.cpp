/*
 * Turns a stored direction into velocity changes on the body of a CharacterMovement. Update lets
 * the HandleInput hook set the direction once a frame, and FixedUpdate reads the latest one in
 * each physics step, so a direction stays in force until it is replaced.
 */
#include "engine/motion/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/motion/CharacterMovement.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void CharacterController::Awake() {
    m_movement = GetComponent<CharacterMovement>();
}

CharacterMovement* CharacterController::characterMovement() const {
    return m_movement.Get();
}

void CharacterController::SetMoveDirection(Vector3 d) {
    const float m = d.Magnitude();
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A length of 0.5 is kept and asks for half
    // the speed.
    m_moveDirection = m > 1.0f ? d / m : d;
}

void CharacterController::Update() {
    HandleInput();
}

void CharacterController::FixedUpdate() {
    CharacterMovement* movement = m_movement.Get();
    if (!movement || !movement->rigidbody()) return;
    const float step = world().time().deltaTime();
    const bool grounded = movement->isGrounded();
    Vector3 dir = m_moveDirection;
    // The flattened direction is not stretched back to its old length, so a tilted one asks for
    // less speed.
    if (!useVerticalMovement) dir = Vector3::ProjectOnPlane(dir, movement->up());
    if (dir.SqrMagnitude() > 0.0f) {
        const float control = grounded ? 1.0f : static_cast<float>(airControl);
        const Vector3 desired = dir * static_cast<float>(speed);
        if (useVerticalMovement) {
            Rigidbody* b = movement->rigidbody();
            b->SetVelocity(Vector3::MoveTowards(b->velocity(), desired, acceleration * control * step));
        } else {
            movement->MoveHorizontalTowards(desired, acceleration * control * step);
        }
    } else {
        const float friction = (grounded ? groundFriction : airFriction) * brakingFriction;
        movement->BrakeHorizontal(deceleration, friction, step);
    }
}

}  // namespace rb
