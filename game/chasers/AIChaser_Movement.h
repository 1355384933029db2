// A chaser's legs: every physics step it closes in on its target and turns to face it. Chasers
// stand ahead of the ball and run back at it, so by default only steps that decrease z are taken.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"

namespace rb {
class Rigidbody;
}

namespace game {

class AIChaser_Animation;
class AIChaser_Brain;

class AIChaser_Movement : public ::rb::Component {
  public:
    bool doFollow = false;
    bool dontFollowIfBehind = true;
    ::rb::Ref<::rb::GameObject> FollowTarget;
    float FolllowSpeed = 1.5f;
    ::rb::Vector3 NewPos{};
    ::rb::Vector3 zeroVector{};
    ::rb::Ref<::rb::Rigidbody> rb;
    ::rb::Ref<AIChaser_Animation> aicAnim;
    ::rb::Ref<AIChaser_Brain> aicb;

    void DetectedInitialize(::rb::GameObject* target);
    void StopFollow();

    const char* TypeName() const override { return "AIChaser_Movement"; }

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    void Move(const ::rb::Transform& target);
    void Face(const ::rb::Transform& target);
};

}  // namespace game
