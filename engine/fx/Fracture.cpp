#include "engine/fx/Fracture.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

void Fracture::Equip() {
    const std::vector<Transform*>& fragments = transform().children();
    m_scales.reserve(fragments.size());
    for (std::size_t i = 0; i < fragments.size(); ++i) {  // adding components leaves the children
        GameObject& f = fragments[i]->gameObject();
        if (!f.GetComponent<Collider>()) f.AddComponent<BoxCollider>()->size = fragmentSize;
        if (auto* own = f.GetComponent<Rigidbody>()) {
            own->SetDebris(true);
            continue;
        }
        auto* body = f.AddComponent<Rigidbody>();
        body->SetDebris(true);
        body->SetMass(fragmentMass > 0 ? fragmentMass : 1.0f);
        body->SetKinematic(true);  // whole until Prepare
    }
}

void Fracture::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    Equip();  // fragments added since the wall came into the world
    const std::vector<Transform*>& fragments = transform().children();
    m_scales.clear();
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        m_scales.push_back(fragments[i]->localScale());
        Rigidbody* body = fragments[i]->gameObject().GetComponent<Rigidbody>();
        body->SetKinematic(false);
        body->WakeUp();
    }
}

void Fracture::Update() {
    if (!m_prepared) return;
    if (m_gone || fragmentLife <= 0) {
        Component::Update();  // nothing more to do: off the frame's list
        return;
    }
    m_age += world().time().deltaTime();
    if (m_age < fragmentLife) return;
    const float left = fragmentFade > 0 ? 1.0f - (m_age - fragmentLife) / fragmentFade : 0.0f;
    const std::vector<Transform*>& fragments = transform().children();
    const std::size_t n = std::min(fragments.size(), m_scales.size());
    if (!m_fading) {
        // Out of play before they shrink: a collider shrinking under the ball would push it.
        m_fading = true;
        for (std::size_t i = 0; i < n; ++i)
            for (const auto& c : fragments[i]->gameObject().components())
                if (TypeCast<Collider>(c.get()) || TypeCast<Rigidbody>(c.get())) c->SetEnabled(false);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (left > 0) {
            fragments[i]->SetLocalScale(m_scales[i] * left);
            continue;
        }
        fragments[i]->gameObject().SetActive(false);
        fragments[i]->SetLocalScale(m_scales[i]);  // whole again, should anything show it
    }
    m_gone = left <= 0;
}

}  // namespace rb
