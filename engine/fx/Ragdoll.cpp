#include "engine/fx/Ragdoll.h"

#include "engine/core/World.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Ragdoll::Awake() {
    // Alive, the parts follow the animation: kinematic bodies.
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) body->SetKinematic(true);
}

void Ragdoll::SwitchToDead() {
    if (m_dead) return;
    m_dead = true;
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) a->SetEnabled(false);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
        body->SetKinematic(false);
        body->WakeUp();
        if (deathImpulse.SqrMagnitude() > 0) body->AddForce(deathImpulse, ForceMode::VelocityChange);
    }
    if (hasWorld()) world().trace().Event("ragdoll", {{"object", gameObject().name}});
}

}  // namespace rb
