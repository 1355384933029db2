// Squashes its object with the mesh stretch on it as the object sinks below a given height:
// the stretch amount is (height − TargetGroundPos) × BendMultiplier, never above 0.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class MeshStretch;
}

namespace game {

class test : public rb::Component {
  public:
    float TargetGroundPos = 0;  // world y below which the object is squashed
    float CurrentPos = 0;       // the object's world y, every frame
    float BendAmount = 0;       // the stretch amount given, never above 0
    float BendMultiplier = 0;   // stretch amount per unit of height

    const char* TypeName() const override { return "test"; }

  protected:
    void Update() override;

  private:
    rb::Ref<rb::MeshStretch> mod;
    rb::Ref<rb::MeshStretch> modobj;  // the stretch's enabled flag is its host's switch; kept, unused
};

}  // namespace game
