/*
 * Keeps a body's settings and motion state, and passes changes on to the physics world and the
 * Bullet body. Enabling asks the world to add the body, and disabling or destruction asks it to
 * remove it. Velocity and pose have two homes: the Bullet body while m_body is set, otherwise the
 * stored fields or the transform, so accessors branch on that pointer. Forces and move targets are
 * instead left in fields for the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace rb {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A world torn down without OnDisable still must not keep a pointer to us.
    if (m_physics) m_physics->RemoveBody(*this);
}

namespace {
// Walks the whole subtree without stopping at a nested body, so the count may exceed what this
// body gets; as a reserve size that is harmless.
std::size_t CollidersBelow(const Transform& t) {
    std::size_t n = 0;
    for (const auto& c : t.gameObject().components()) n += TypeCast<Collider>(c.get()) ? 1 : 0;
    for (const Transform* child : t.children()) n += CollidersBelow(*child);
    return n;
}
}  // namespace

void Rigidbody::OnAdopted() {
    // Room for every collider that may join this body's compound.
    const std::size_t below = CollidersBelow(transform());
    m_childColliders.reserve(below);
    m_attached.reserve(below);
}

void Rigidbody::OnEnable() {
    if (auto* p = world().GetSystem<PhysicsWorld>()) p->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_physics) m_physics->RemoveBody(*this);
}

void Rigidbody::ApplyToBody() {
    if (m_physics) m_physics->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float kg) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        if (hasWorld())
            world().Log("Rigidbody on '" + gameObject().name + "': a mass must be above 0, got " +
                        std::to_string(kg));
        return;
    }
    m_mass = kg;
    ApplyToBody();
}

void Rigidbody::SetDrag(float d) {
    // Negative, NaN and infinite values all become 0.
    m_drag = d > 0.0f && std::isfinite(d) ? d : 0.0f;
}

void Rigidbody::SetAngularDrag(float d) {
    m_angularDrag = d > 0.0f && std::isfinite(d) ? d : 0.0f;
}

void Rigidbody::SetUseGravity(bool on) {
    m_useGravity = on;
    // Gravity is not a Bullet setting here, so nothing is pushed; a sleeper must wake to feel the
    // change.
    WakeUp();
}

void Rigidbody::SetKinematic(bool on) {
    if (m_isKinematic == on) return;
    m_isKinematic = on;
    if (on) m_velocity = m_angularVelocity = Vector3{};
    ApplyToBody();
}

void Rigidbody::SetDebris(bool on) {
    if (m_isDebris == on) return;
    m_isDebris = on;
    ApplyToBody();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    m_constraints = c;
    ApplyToBody();
}

Vector3 Rigidbody::velocity() const {
    return m_body ? FromBt(m_body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (m_isKinematic) return;  // a kinematic body's velocity comes from its moves
    if (m_body) {
        // The factor multiplies per axis: (3, 4, 0) with factor (1, 0, 1) gives (3, 0, 0).
        m_body->setLinearVelocity(ToBt(v) * m_body->getLinearFactor());
        m_body->activate(true);
    } else {
        m_velocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return m_body ? FromBt(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (m_isKinematic) return;
    if (m_body) {
        m_body->setAngularVelocity(ToBt(w) * m_body->getAngularFactor());
        m_body->activate(true);
    } else {
        m_angularVelocity = w;
    }
}

Vector3 Rigidbody::position() const {
    return m_body ? FromBt(m_body->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (!m_body) return transform().rotation();
    const btQuaternion q = m_body->getWorldTransform().getRotation();
    return {q.x(), q.y(), q.z(), q.w()};
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (m_isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            m_force += f;
            break;
        case ForceMode::Acceleration:
            // Stored as a force: acceleration 9 on 2 kg adds 18.
            m_force += f * static_cast<float>(m_mass);
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on 2 kg adds 5 to the velocity at once. SetVelocity wakes the body,
            // hence the return past WakeUp.
            SetVelocity(velocity() + f / static_cast<float>(m_mass));
            return;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + f);
            return;
    }
    WakeUp();
}

void Rigidbody::MovePosition(Vector3 p) {
    m_hasMoveTarget = true;
    m_moveTarget = p;
    // With no Bullet body the transform moves immediately, yet the target stays flagged.
    if (!m_body) transform().SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    m_hasRotationTarget = true;
    m_rotationTarget = q.Normalized();
    if (!m_body) transform().SetRotation(q);
}

void Rigidbody::WakeUp() {
    if (m_body) m_body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Without a Bullet body this is false.
    return m_body && !m_body->isActive();
}

}  // namespace rb
