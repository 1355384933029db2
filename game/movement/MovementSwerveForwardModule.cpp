/*
 * Drag becomes motion in two stages. While the pointer is held, Update records an offset
 * (DesiredPos) and a target point (RelativeDesiredPos); FixedUpdate then adds the offset in MethA
 * or approaches the target in the other three modes. LateUpdate stores the pointer last, so the
 * next frame measures only its own movement.
 */
#include "game/movement/MovementSwerveForwardModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void MovementSwerveForwardModule::Awake() {
    m_body = GetComponent<rb::Rigidbody>();
}

rb::Vector3 MovementSwerveForwardModule::Pointer() const {
    const rb::Vector2 p = world().input().referencePointerPosition();
    return {p.x, p.y, 0.0f};
}

// Logs a missing body once, since MethA and MethB can ask for it on every physics step; callers
// still have to handle null.
rb::Rigidbody* MovementSwerveForwardModule::Body() {
    rb::Rigidbody* body = m_body.Get();
    if (!body && !m_reportedNoBody) {
        m_reportedNoBody = true;
        world().Log("MovementSwerveForwardModule on \"" + gameObject().name +
                    "\" has no Rigidbody on its object: it cannot move by body or jump");
    }
    return body;
}

void MovementSwerveForwardModule::Update() {
    const rb::Input& in = world().input();
    // Moves the origin to the press, so a touch landing far from the last pointer position gives a
    // zero Delta in its first frame.
    if (in.GetPointerDown()) lastMouseDelta = Pointer();
    if (in.GetPointerHeld()) Move();
    if (in.GetKeyDown(rb::Key::Space)) Jump();
    // Copied after Move, so a changed forwardSpeed reaches the offset one frame later.
    m_forwardSpeed = forwardSpeed;
}

void MovementSwerveForwardModule::Move() {
    Delta = Pointer() - lastMouseDelta;
    DesiredPos = {sidewaysSpeed * Delta.x, 0.0f, m_forwardSpeed};
    transformPos = transform().position();
    RelativeDesiredPos = transformPos + DesiredPos;
    m_moving = true;
}

void MovementSwerveForwardModule::LateUpdate() {
    lastMouseDelta = Pointer();
}

void MovementSwerveForwardModule::Jump() {
    if (rb::Rigidbody* body = Body()) body->AddForce(JumpForce, rb::ForceMode::VelocityChange);
}

void MovementSwerveForwardModule::FixedUpdate() {
    if (!m_moving) return;
    rb::Transform& t = transform();
    const float step = world().time().fixedDeltaTime();
    switch (MyMovementType) {
        case MovementType::MethA:
            // The last offset is added every step, so the object keeps going after a release.
            if (rb::Rigidbody* body = Body()) body->MovePosition(t.position() + DesiredPos);
            break;
        case MovementType::MethB:
            if (rb::Vector3::Distance(t.position(), RelativeDesiredPos) > 0.1f) {
                if (rb::Rigidbody* body = Body())
                    t.SetPosition(rb::Vector3::SmoothDamp(body->position(), RelativeDesiredPos, zeroVector,
                                                          SmoothDampSpeed * step, step));
            }
            break;
        case MovementType::MethC:
            // A fraction of what is left: at 0.1 a gap of 1 shrinks to 0.9, then to 0.81.
            t.SetPosition(rb::Vector3::Lerp(t.position(), RelativeDesiredPos, smoothFactor));
            break;
        case MovementType::MethD:
            // A constant step instead: at 0.1 a gap of 1 closes in about ten steps.
            t.SetPosition(rb::Vector3::MoveTowards(t.position(), RelativeDesiredPos, smoothFactor));
            break;
    }
}

void MovementSwerveForwardModule::ResetAll() {
    // Read directly and not through Body(), so a reset without a body logs nothing.
    if (rb::Rigidbody* body = m_body.Get()) body->SetVelocity(rb::Vector3::Zero());
    Delta = lastMouseDelta = DesiredPos = transformPos = RelativeDesiredPos = zeroVector =
        rb::Vector3::Zero();
    transform().SetPosition({0.0f, 100.0f, 0.0f});
}

}  // namespace game
