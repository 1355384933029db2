/*
 * Connects a collider's life to the physics world: enabling registers it, disabling or destroying
 * removes it, and field writes in between are reported as edits. m_physics marks membership, and
 * the other paths test it before calling the world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void NoteColliderEdited(Collider& c) {
    // Only the first write since physics last looked is reported; writes outside a world need no
    // notice.
    if (c.m_physics && !c.m_edited) {
        c.m_edited = true;
        c.m_physics->ColliderEdited(c);
    }
}

Collider::~Collider() {
    if (m_physics) m_physics->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (auto* p = world().GetSystem<PhysicsWorld>()) p->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_physics) m_physics->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Inside a world the cached answer stands, even when it is null for a static collider.
    if (m_physics) return m_attached;
    // Outside a world: the nearest enabled body on this object or its parents.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->enabled()) return b;
    return nullptr;
}

Vector3 Collider::worldCenter() const {
    return transform().TransformPoint(center);
}

}  // namespace rb
