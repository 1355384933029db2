/*
 * Collects the object's bodies, colliders and animators once, at wake, and later flips them from
 * animation to physics in a single one-way switch. The switch works only on the lists taken at
 * wake, so Awake has to run first, and a part destroyed in between is skipped through its Ref.
 */
#include "engine/fx/Ragdoll.h"

#include "engine/core/World.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Ragdoll::Awake() {
    // Alive, the parts follow the animation: kinematic bodies.
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
        body->SetKinematic(true);
        m_bodies.emplace_back(body);
    }
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) m_colliders.emplace_back(c);
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) m_animators.emplace_back(a);
}

void Ragdoll::SwitchToDead() {
    if (m_dead) return;
    m_dead = true;
    for (const Ref<Animator>& a : m_animators)
        if (a) a->SetEnabled(false);
    for (const Ref<Collider>& c : m_colliders)
        if (c) c->SetEnabled(true);
    for (const Ref<Rigidbody>& r : m_bodies) {
        Rigidbody* body = r.Get();
        if (!body) continue;
        body->SetKinematic(false);
        body->WakeUp();
        // VelocityChange leaves mass out, so a heavy and a light part start at the same speed. The
        // push follows SetKinematic(false) because a kinematic body does not respond to forces.
        if (deathImpulse.SqrMagnitude() > 0) body->AddForce(deathImpulse, ForceMode::VelocityChange);
    }
    if (hasWorld() && world().trace().enabled())
        world().trace().Event("ragdoll", {{"object", gameObject().name}});
}

}  // namespace rb
