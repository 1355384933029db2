// A defender: what happens when it meets the ball (a catch into a hand, a throw, or nothing), its
// dive, its death, its deactivation and the check that rewards an escape. It acts on its own until
// it is inactive; from then on it no longer moves, senses, counts for contacts or checks escapes.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/ball/BasketBallStates.h"

namespace rb {
class Rigidbody;
}

namespace game {

class BasketBallBrain;
class AIChaser_Movement;
class AIChaser_Animation;
class AIChaser_Sensors;

class AIChaser_Brain : public ::rb::Component {
  public:
    ::rb::Ref<::rb::Rigidbody> rb;
    ::rb::Ref<AIChaser_Movement> aicm;
    ::rb::Ref<AIChaser_Animation> aicAnim;
    ::rb::Ref<AIChaser_Sensors> ais;
    ::rb::Ref<BasketBallBrain> bbb;
    ::rb::Ref<::rb::GameObject> LeftHandPos;
    ::rb::Ref<::rb::GameObject> RightHandPos;
    ::rb::Ref<::rb::GameObject> CurrentAcquiredBall;
    ::rb::Vector3 acquiredBallPos{};
    float MinDistanceToGrab = 1.0f;
    float HandMoveSpeed = 5.0f;  // authored, read by no step: the carry always takes one second
    bool ballAcquiured = false;
    bool Dived = false;
    bool InactiveAI = false;
    ::rb::Vector3 DieForce{0.0f, 8.0f, -2.0f};
    float JumpForce = 6.0f;

    // Decides a meeting with the dead ball: unknown once a ball was met, thrown when both hands
    // are strictly out of reach, else Capture with the carry into the nearer hand (left on a tie).
    BasketBallCollisionType BasketBallCollision(::rb::Transform& assignedBall, BasketBallBrain* rbj);
    void JumpTowardsTarget();  // the dive, once
    void KillAI();
    void BallOutofRange();  // starts the escape check
    ::rb::Routine CheckBallOutOfRange();
    ::rb::Routine DeactivateAI(float WaitTime);
    ::rb::Routine MoveBBToHands(bool RightHand);
    // The chaser caught the ball and has it in a hand (or on its way there).
    bool holdsBall() const { return m_holdsBall; }

    // A class-wide event kept for authored listeners; nothing in the game raises it.
    using BallKilledByAI = std::function<void()>;
    static int SubscribeBallKilledByAI(BallKilledByAI handler);
    static void UnsubscribeBallKilledByAI(int token);

    const char* TypeName() const override { return "AIChaser_Brain"; }

  protected:
    void Awake() override;

  private:
    bool m_holdsBall = false;
    static std::vector<std::pair<int, BallKilledByAI>>& BallKilledListeners();
};

}  // namespace game
