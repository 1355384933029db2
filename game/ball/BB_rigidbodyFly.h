// The trampoline flight: the ball waits for the ground, is launched straight up, hangs at the top
// of its arc in fever, then sinks under a fading drag back into normal play.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace rb {
class Rigidbody;
}

namespace game {

class BasketBallBrain;
class PlayerMovementController;
class Wex_GroundDetection;
class BB_rigidbodyJump;

class BB_rigidbodyFly : public ::rb::Component {
  public:
    ::rb::Ref<BasketBallBrain> bbb;
    ::rb::Ref<PlayerMovementController> pmc;
    ::rb::Ref<Wex_GroundDetection> gd;
    ::rb::Ref<BB_rigidbodyJump> bbrbj;
    ::rb::Ref<::rb::Rigidbody> rb;
    bool FeverMode = false;
    bool isFlying = false;
    bool isFalling = false;
    float FlyTime = 1.0f;
    float flyDrag = 4.0f;
    ::rb::Vector3 flyJumpImpulse{0, 14, 0};

    void FlyBall();

    const char* TypeName() const override { return "BB_rigidbodyFly"; }

  protected:
    void Awake() override;

  private:
    ::rb::Routine KinematicToPeak();
    ::rb::Routine SlowFall();
    void Phase(const char* name);  // traced, for tools and tests

    float timeSinceFlying = 0.0f;
    bool ReduceDrag = false;
};

}  // namespace game
