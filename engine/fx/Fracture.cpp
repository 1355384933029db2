/*
 * Equips the child fragments ahead of time and lets them loose on Prepare. Equip may run
 * repeatedly, since it adds only what is missing.
 */
#include "engine/fx/Fracture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Fracture::Equip() {
    const std::vector<Transform*>& fragments = transform().children();
    for (std::size_t i = 0; i < fragments.size(); ++i) {  // adding components leaves the children
        GameObject& f = fragments[i]->gameObject();
        if (!f.GetComponent<Collider>()) f.AddComponent<BoxCollider>()->size = fragmentSize;
        // A fragment that brings its own body keeps its mass, and its kinematic state until
        // Prepare.
        if (f.GetComponent<Rigidbody>()) continue;
        auto* body = f.AddComponent<Rigidbody>();
        body->SetMass(fragmentMass > 0 ? fragmentMass : 1.0f);
        body->SetKinematic(true);  // whole until Prepare
    }
}

void Fracture::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    Equip();  // fragments added since the wall came into the world
    const std::vector<Transform*>& fragments = transform().children();
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        // Not null: Equip has just given a body to each child without one.
        Rigidbody* body = fragments[i]->gameObject().GetComponent<Rigidbody>();
        // Needed before a blast goes off, because Blast skips kinematic bodies.
        body->SetKinematic(false);
        body->WakeUp();
    }
}

}  // namespace rb
