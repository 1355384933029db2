// Turns the ball body's contacts into calls on the ball brain, by the other party's tag.
#pragma once

#include "engine/core/Component.h"

namespace game {

class BasketBallBrain;
class AIChaser_Brain;

class BB_CollisionController : public rb::Component {
  public:
    rb::Ref<BasketBallBrain> bbb;
    rb::Ref<AIChaser_Brain> LastCollidedAI;

    void OnCollisionEnter(const rb::Collision& collision) override;
    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "BB_CollisionController"; }

  protected:
    void Awake() override;
};

}  // namespace game
