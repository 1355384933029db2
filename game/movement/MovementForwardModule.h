// A stand-alone forward mover: while `doMove` is set the object advances along +Z by
// `forwardSpeed` × the physics step length once a frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

class MovementForwardModule : public rb::Component {
  public:
    bool doMove = false;
    float forwardSpeed = 0.15f;
    rb::Vector3 moveVelocity{};  // (0, 0, forwardSpeed) while moving, zero otherwise

    const char* TypeName() const override { return "MovementForwardModule"; }

  protected:
    void Update() override;
};

}  // namespace game
