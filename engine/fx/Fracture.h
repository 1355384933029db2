// A wall made of fragment children. Prepare turns each fragment into a loose physical body, so a
// blast can throw them. The bodies and box colliders the fragments lack are added as soon as the
// wall is in a world (kinematic until Prepare), so that the break itself builds nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class Fracture : public Component {
  public:
    const char* TypeName() const override { return "Fracture"; }

    float fragmentMass = 1;
    Vector3 fragmentSize{1, 1, 1};  // box collider size for fragments that have none

    void Prepare();  // bindable; once
    bool isPrepared() const { return m_prepared; }

  protected:
    void OnAdopted() override { Equip(); }

  private:
    void Equip();  // adds what the fragments lack
    bool m_prepared = false;
};

}  // namespace rb
