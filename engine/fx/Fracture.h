// A wall made of fragment children. Prepare turns each fragment into a loose physical body, so a
// blast can throw them. The bodies and box colliders the fragments lack are added as soon as the
// wall is in a world (kinematic until Prepare), so that the break itself builds nothing. The
// fragments are debris: they do not meet each other and settle into sleep soon.
// Fragments are debris, not play: `fragmentLife` seconds after the break their bodies and
// colliders leave the simulation, and they shrink away over `fragmentFade` seconds and go (their
// objects made inactive); a life of 0 keeps them.
#pragma once

#include <vector>

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class Fracture : public Component {
  public:
    const char* TypeName() const override { return "Fracture"; }

    float fragmentMass = 1;
    Vector3 fragmentSize{1, 1, 1};  // box collider size for fragments that have none
    CheckedFloat<0> fragmentLife{4.0f};
    CheckedFloat<0> fragmentFade{0.5f};

    void Prepare();  // bindable; once
    bool isPrepared() const { return m_prepared; }

  protected:
    void OnAdopted() override { Equip(); }
    void Update() override;

  private:
    void Equip();  // adds what the fragments lack
    bool m_prepared = false;
    bool m_fading = false;
    bool m_gone = false;
    float m_age = 0;                // since the break
    std::vector<Vector3> m_scales;  // the fragments' own scales, for the shrink
};

}  // namespace rb
