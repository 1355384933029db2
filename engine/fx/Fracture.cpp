#include "engine/fx/Fracture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Fracture::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    // Copy first: adding components never changes the children, but stay safe against it.
    const std::vector<Transform*> fragments = transform().children();
    for (Transform* t : fragments) {
        GameObject& f = t->gameObject();
        if (!f.GetComponent<Collider>()) f.AddComponent<BoxCollider>()->size = fragmentSize;
        Rigidbody* body = f.GetComponent<Rigidbody>();
        if (!body) {
            body = f.AddComponent<Rigidbody>();
            body->SetMass(fragmentMass > 0 ? fragmentMass : 1.0f);
        }
        body->SetKinematic(false);
        body->WakeUp();
    }
}

}  // namespace rb
