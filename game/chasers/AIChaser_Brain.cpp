/*
 * Plays out a defender's encounter with the ball: a catch or throw, a dive, a death. Each entry
 * point sets its flags at once and leaves the timed part to a routine, which reads the flags again
 * after its wait, so a catch made in the meantime changes how a dive ends. Movement, animation and
 * ragdoll are reached through sibling components looked up in Awake, and each is skipped when
 * absent.
 */
#include "game/chasers/AIChaser_Brain.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/fx/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/chasers/AIChaser_Animation.h"
#include "game/chasers/AIChaser_Movement.h"
#include "game/chasers/AIChaser_Sensors.h"

namespace game {

void AIChaser_Brain::Awake() {
    rb = GetComponent<::rb::Rigidbody>();
    aicm = GetComponent<AIChaser_Movement>();
    aicAnim = GetComponent<AIChaser_Animation>();
    ais = GetComponent<AIChaser_Sensors>();
}

BasketBallCollisionType AIChaser_Brain::BasketBallCollision(::rb::Transform& assignedBall,
                                                            BasketBallBrain* rbj) {
    if (ballAcquiured) return BasketBallCollisionType::unknown;
    CurrentAcquiredBall = &assignedBall.gameObject();
    acquiredBallPos = assignedBall.position();
    bbb = rbj;
    // Set before the reach test, so a throw uses up the one meeting just as a catch does.
    ballAcquiured = true;
    if (AIChaser_Movement* m = aicm.Get()) m->doFollow = false;  // the target stays set

    ::rb::GameObject* left = LeftHandPos.Get();
    ::rb::GameObject* right = RightHandPos.Get();
    // A missing hand is out of reach.
    const float dL =
        left ? ::rb::Vector3::Distance(acquiredBallPos, left->transform().position()) : ::rb::Mathf::Infinity;
    const float dR = right ? ::rb::Vector3::Distance(acquiredBallPos, right->transform().position())
                           : ::rb::Mathf::Infinity;
    if (dL > MinDistanceToGrab && dR > MinDistanceToGrab) return BasketBallCollisionType::thrown;
    // Must be set by the time a pending DeactivateAI wakes: with a dive at 0 s and a catch at 0.3
    // s, the ragdoll due at 0.5 s is then skipped.
    m_holdsBall = true;
    // It stays where it caught the ball: a catch in a dive comes down there, not sliding on.
    if (::rb::Rigidbody* body = rb.Get()) body->SetVelocity({0.0f, body->velocity().y, 0.0f});
    // With the left hand 1.4 away and the right 0.8, the test is true and the right hand takes the
    // ball.
    StartRoutine(MoveBBToHands(dL > dR));
    return BasketBallCollisionType::Capture;
}

::rb::Routine AIChaser_Brain::MoveBBToHands(bool RightHand) {
    // Local copies keep the carry on this hand and ball even if the fields change; both are
    // checked again after each wait because either may be gone by then.
    const ::rb::Ref<::rb::GameObject> hand = RightHand ? RightHandPos : LeftHandPos;
    const ::rb::Ref<::rb::GameObject> ball = CurrentAcquiredBall;
    if (!hand || !ball) co_return;
    ball->transform().SetParent(&hand->transform(), true);
    constexpr double carryTime = 1.0;
    double elapsed = 0.0;
    // Game time adds up in binary fractions: a second of frames counts as a second. The time is
    // taken after each wait, so a carry begun in a contact callback counts frames, not the step.
    while (elapsed + 1e-9 < carryTime) {
        // Starts from the fixed catch point but aims at the hand's present position, so a moving
        // hand is still met. After 0.25 s the ball is a quarter of the way.
        ball->transform().SetPosition(::rb::Vector3::Lerp(acquiredBallPos, hand->transform().position(),
                                                          static_cast<float>(elapsed / carryTime)));
        co_await ::rb::WaitNextFrame{};
        if (!hand || !ball) co_return;
        elapsed += world().time().deltaTime();
    }
    // The last step in the loop was placed before the final wait, a little short of the hand; this
    // closes the gap.
    if (hand && ball) ball->transform().SetPosition(hand->transform().position());
}

void AIChaser_Brain::JumpTowardsTarget() {
    if (Dived) return;
    Dived = true;
    if (AIChaser_Animation* a = aicAnim.Get()) a->Anim_Dive();
    if (::rb::Rigidbody* body = rb.Get()) {
        // With JumpForce 6 the dive adds 3 along the chaser's facing and 6 upward.
        body->AddForce(transform().forward() * (JumpForce / 2.0f), ::rb::ForceMode::VelocityChange);
        body->AddForce(transform().up() * JumpForce, ::rb::ForceMode::VelocityChange);
    }
    if (AIChaser_Movement* m = aicm.Get()) {
        m->doFollow = false;
        // Unlike a catch, which keeps the target, a dive drops it as well.
        m->FollowTarget = nullptr;
    }
    StartRoutine(DeactivateAI(0.5f));
}

void AIChaser_Brain::KillAI() {
    if (AIChaser_Movement* m = aicm.Get()) {
        m->doFollow = false;
        m->FollowTarget = nullptr;
    }
    if (AIChaser_Animation* a = aicAnim.Get()) a->Anim_Die();
    // DieForce is passed as authored, not turned to the chaser's facing as the dive is.
    if (::rb::Rigidbody* body = rb.Get()) body->AddForce(DieForce, ::rb::ForceMode::VelocityChange);
    StartRoutine(DeactivateAI(0.0f));
}

void AIChaser_Brain::BallOutofRange() {
    StartRoutine(CheckBallOutOfRange());
}

::rb::Routine AIChaser_Brain::DeactivateAI(float WaitTime) {
    co_await ::rb::WaitSeconds{WaitTime};
    // A defender with the ball in its hand stays on its feet, holding it up.
    if (AIChaser_Animation* a = aicAnim.Get(); a && !m_holdsBall)
        if (::rb::Ragdoll* ragdoll = a->pm.Get()) ragdoll->SwitchToDead();
    // Also set for a defender holding the ball: it stays upright but is inactive.
    InactiveAI = true;
}

::rb::Routine AIChaser_Brain::CheckBallOutOfRange() {
    // Tested only before the wait. If the dive starts at 0 s and the ball leaves at 0.4 s, the
    // escape still counts at 0.6 s, although the chaser went inactive at 0.5 s.
    if (InactiveAI) co_return;
    co_await ::rb::WaitSeconds{0.2};
    // The 0.2 s wait leaves time for a late catch, which cancels the escape.
    if (Dived && !ballAcquiured)
        if (AIChaser_Animation* a = aicAnim.Get()) a->EscapedAIDive();
}

std::vector<std::pair<int, AIChaser_Brain::BallKilledByAI>>& AIChaser_Brain::BallKilledListeners() {
    static std::vector<std::pair<int, BallKilledByAI>> listeners;
    return listeners;
}

int AIChaser_Brain::SubscribeBallKilledByAI(BallKilledByAI handler) {
    static int next = 1;
    BallKilledListeners().emplace_back(next, std::move(handler));
    // Tokens count up from 1 and are not reused, so an old token cannot remove a newer listener.
    return next++;
}

void AIChaser_Brain::UnsubscribeBallKilledByAI(int token) {
    std::erase_if(BallKilledListeners(), [token](const auto& p) { return p.first == token; });
}

}  // namespace game
