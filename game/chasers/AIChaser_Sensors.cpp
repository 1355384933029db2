#include "game/chasers/AIChaser_Sensors.h"

#include "engine/sensors/RangeSensor.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Brain.h"
#include "game/chasers/AIChaser_Movement.h"

namespace game {

void AIChaser_Sensors::Awake() {
    aicm = GetComponent<AIChaser_Movement>();
    aicAnim = GetComponent<AIChaser_Animation>();
    aicb = GetComponent<AIChaser_Brain>();
    m_balls.reserve(4);
}

void AIChaser_Sensors::FixedUpdate() {
    const AIChaser_Brain* brain = aicb.Get();
    if (!brain || brain->InactiveAI || !TargetDetected) return;
    if (::rb::RangeSensor* s = rs_Dive.Get()) s->Pulse();
    if (::rb::RangeSensor* s = rs_Interactivity.Get()) s->Pulse();
}

void AIChaser_Sensors::DetectedToFollow() {
    // An inactive chaser has stopped for good: a ball seen again (knocked away and rolling back
    // into view) starts no run on a fallen defender.
    const AIChaser_Brain* brain = aicb.Get();
    ::rb::RangeSensor* chase = rs_Chase.Get();
    if (!chase || (brain && brain->InactiveAI)) return;
    std::vector<::rb::GameObject*>& balls = m_balls;
    chase->GetDetectedByTag("BasketBall", balls);
    if (balls.empty()) return;
    if (AIChaser_Movement* m = aicm.Get()) {
        m->doFollow = true;
        m->FollowTarget = balls.front();
    }
    if (AIChaser_Animation* a = aicAnim.Get()) a->Anim_Move();
    TargetDetected = true;
}

void AIChaser_Sensors::DetectedDive() {
    if (AIChaser_Brain* b = aicb.Get()) b->JumpTowardsTarget();
    // The escape zone stays where the dive began while the chaser flies off.
    if (::rb::RangeSensor* zone = rs_Interactivity.Get()) zone->transform().SetParent(nullptr, true);
}

void AIChaser_Sensors::DetectedInteractivity() {
    ::rb::RangeSensor* zone = rs_Interactivity.Get();
    if (!zone) return;
    zone->GetDetectedByTag("BasketBall", m_balls);
    if (!m_balls.empty()) BallInTrigger = true;
}

void AIChaser_Sensors::LostDetectedInteractivity() {
    if (!BallInTrigger) return;
    BallInTrigger = false;
    if (AIChaser_Brain* b = aicb.Get()) b->StartRoutine(b->CheckBallOutOfRange());
}

void AIChaser_Sensors::DetectedKill() {
    // A defender with the ball in its hand has not been passed: its sensor loses the ball only
    // because the catch switched the ball's collider off.
    AIChaser_Brain* b = aicb.Get();
    if (b && !b->holdsBall()) b->KillAI();
}

void AIChaser_Sensors::KillFlyAI() {}

}  // namespace game
