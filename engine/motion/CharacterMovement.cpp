/*
 * Edits the body's velocity by splitting it along up: the horizontal methods change the part
 * across up and put the vertical part back untouched, while ApplyImpulse drops the vertical part.
 * FixedUpdate uses the detector's last hit to hold the body to the ground, with isGrounded as the
 * gate; a pause closes that gate.
 */
#include "engine/motion/CharacterMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/motion/GroundDetector.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

namespace {
constexpr float kMovingUp = 0.01f;  // units per second along up that count as leaving the ground
}

void CharacterMovement::Awake() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) body = GetComponentInChildren<Rigidbody>(true);
    m_body = body;
    GroundDetector* d = GetComponent<GroundDetector>();
    // The body may sit on a child, so a detector beside it is preferred to one found elsewhere
    // among the children.
    if (!d && body) d = body->GetComponent<GroundDetector>();
    if (!d) d = GetComponentInChildren<GroundDetector>(true);
    m_detector = d;
}

Rigidbody* CharacterMovement::rigidbody() const {
    return m_body.Get();
}
GroundDetector* CharacterMovement::groundDetector() const {
    return m_detector.Get();
}

Vector3 CharacterMovement::up() const {
    const Rigidbody* b = m_body.Get();
    return b ? b->transform().up() : transform().up();
}

void CharacterMovement::ApplyImpulse(Vector3 impulse) {
    Rigidbody* b = m_body.Get();
    if (!b) return;
    const Vector3 u = up();
    const Vector3 v = b->velocity();
    // With up (0, 1, 0), a velocity of (3, -8, 0) and an impulse of (0, 10, 0) give (3, 10, 0), so
    // the speed of the fall does not weaken the bounce.
    b->SetVelocity(v - u * Vector3::Dot(v, u) + impulse);
}

void CharacterMovement::PauseGroundConstraint(float seconds) {
    if (!hasWorld()) return;
    // Replaces an earlier deadline, so a shorter call can end a longer pause; zero or less ends it
    // at once.
    m_pausedUntil = world().time().fixedTime() + static_cast<double>(seconds > 0 ? seconds : 0);
}

bool CharacterMovement::groundingPaused() const {
    return hasWorld() && world().time().fixedTime() < m_pausedUntil;
}

bool CharacterMovement::isGrounded() const {
    const GroundDetector* d = m_detector.Get();
    const Rigidbody* b = m_body.Get();
    if (!d || !d->isGrounded() || groundingPaused()) return false;
    // At tick 100, results of ticks 99 and 100 count and one of 98 does not.
    if (hasWorld() && d->detectedTick() < world().time().fixedTickCount() - 1) return false;  // stale
    return !b || Vector3::Dot(b->velocity(), up()) <= kMovingUp;
}

void CharacterMovement::MoveHorizontalTowards(Vector3 desired, float maxDelta) {
    Rigidbody* b = m_body.Get();
    if (!b) return;
    const Vector3 u = up();
    const Vector3 v = b->velocity();
    const Vector3 vertical = u * Vector3::Dot(v, u);
    const Vector3 horizontal =
        Vector3::MoveTowards(v - vertical, Vector3::ProjectOnPlane(desired, u), maxDelta);
    b->SetVelocity(horizontal + vertical);
}

void CharacterMovement::BrakeHorizontal(float deceleration, float friction, float step) {
    Rigidbody* b = m_body.Get();
    if (!b) return;
    const Vector3 u = up();
    const Vector3 v = b->velocity();
    const Vector3 vertical = u * Vector3::Dot(v, u);
    const Vector3 horizontal = v - vertical;
    const float speed = horizontal.Magnitude();
    if (speed <= 0.0f) return;
    // At speed 10, deceleration 20, friction 8 and step 0.02 the loss is (20 + 80) × 0.02 = 2,
    // leaving 8. The floor at 0 keeps braking from reversing the motion.
    const float slower = std::max(0.0f, speed - (deceleration + friction * speed) * step);
    b->SetVelocity(horizontal * (slower / speed) + vertical);
}

void CharacterMovement::FixedUpdate() {
    if (detectGround)
        if (GroundDetector* d = m_detector.Get()) d->DetectGround();
    // Held to the ground: velocity into it goes. Never while moving up or while paused.
    if (!groundConstraint || !isGrounded()) return;
    Rigidbody* b = m_body.Get();
    if (!b || b->isKinematic()) return;
    // isGrounded has returned true, which it does only with a detector present.
    const GroundDetector& d = *m_detector.Get();
    const GroundHit& hit = d.groundHit();
    const Vector3 v = b->velocity();
    const float into = Vector3::Dot(v, hit.normal);
    if (into < 0.0f) b->SetVelocity(v - hit.normal * into);
    // The feet go onto the ground; the detection may be a step old, so correct for the move since.
    const Vector3 u = up();
    // Positive with the feet above the ground, negative when sunk: distance 0.1, sink 0 and an
    // origin risen by 0.05 since the cast give 0.15, and the body moves down by that.
    const float gap =
        hit.distance - hit.sink + Vector3::Dot(d.transform().TransformPoint(d.castOrigin) - hit.origin, u);
    if (gap != 0.0f && gap <= d.castDistance && gap >= -d.feetOffset) {
        Transform& t = b->transform();
        t.SetPosition(t.position() - u * gap);
    }
}

}  // namespace rb
