// A teammate waiting on the level: when the ball picks it up it joins and dribbles the ball, and
// it dies in the ball's place at a chaser or an obstacle: "Die", its ragdoll, a kick up and back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class Animator;
class Ragdoll;
class Rigidbody;
class BoxCollider;
}  // namespace rb

namespace game {

class BasketBallBrain;
class AIChaser_Brain;
class Wex_SmoothFollower;

class PlayerStackBrain : public ::rb::Component {
  public:
    ::rb::Ref<::rb::Animator> anim;
    ::rb::Ref<Wex_SmoothFollower> follower;
    ::rb::Ref<::rb::Ragdoll> pm;
    ::rb::Ref<::rb::Rigidbody> rb;
    ::rb::Ref<::rb::BoxCollider> bc;
    bool isPicked = false;
    bool isDead = false;
    ::rb::Ref<BasketBallBrain> CurrentBall;

    void PickBall(BasketBallBrain* bbb);
    void KillStack();
    void InternalKillStack(AIChaser_Brain* aiBrain);
    void OnTriggerEnter(::rb::Collider& other) override;

    const char* TypeName() const override { return "PlayerStackBrain"; }

  protected:
    void Awake() override;
};

}  // namespace game
