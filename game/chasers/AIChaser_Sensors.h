// A chaser's senses: three range sensors (chase, dive, escape zone) whose events call the
// handlers below, and the per-step re-test of the dive and escape sensors while the chase is on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace rb {
class RangeSensor;
}

namespace game {

class AIChaser_Movement;
class AIChaser_Animation;
class AIChaser_Brain;

class AIChaser_Sensors : public ::rb::Component {
  public:
    ::rb::Ref<AIChaser_Movement> aicm;
    ::rb::Ref<AIChaser_Animation> aicAnim;
    ::rb::Ref<AIChaser_Brain> aicb;
    ::rb::Ref<::rb::RangeSensor> rs_Chase;
    ::rb::Ref<::rb::RangeSensor> rs_Dive;
    ::rb::Ref<::rb::RangeSensor> rs_Interactivity;
    bool BallInTrigger = false;
    bool TargetDetected = false;

    void DetectedToFollow();           // the chase sensor saw something: chase the ball if it is there
    void DetectedDive();               // the dive sensor saw the ball: dive, leave the escape zone behind
    void DetectedInteractivity();      // the ball is in the escape zone
    void LostDetectedInteractivity();  // it left: check for an escape
    void DetectedKill();
    void KillFlyAI();

    const char* TypeName() const override { return "AIChaser_Sensors"; }

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    std::vector<::rb::GameObject*> m_balls;  // scratch, kept
};

}  // namespace game
