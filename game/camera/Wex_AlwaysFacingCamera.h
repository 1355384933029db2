// After every frame, turns its object to face the same way as the main camera (a billboard).
// Picture only unless a collider rides it: then it rests when nothing is drawn or the object is
// out of the camera's sight (it faces the camera again the first frame it is seen).
#pragma once

#include "engine/core/Component.h"
#include "engine/render/DrawnWork.h"

namespace game {

class Wex_AlwaysFacingCamera : public rb::Component {
  public:
    const char* TypeName() const override { return "Wex_AlwaysFacingCamera"; }

  protected:
    void LateUpdate() override;

  private:
    rb::DrawnOnlyWork m_work;
};

}  // namespace game
