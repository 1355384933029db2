// A wall made of fragment children. Prepare turns each fragment into a loose physical body (a
// body and a box collider are added where missing), so a blast can throw them.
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

  private:
    bool m_prepared = false;
};

}  // namespace rb
