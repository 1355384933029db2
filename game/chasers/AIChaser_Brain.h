// A defender. The ball marks it inactive at a meeting and asks it how it takes a dead ball.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/ball/BasketBallStates.h"

namespace game {

class BasketBallBrain;

class AIChaser_Brain : public rb::Component {
  public:
    bool InactiveAI = false;
    bool ballAcquiured = false;
    rb::Ref<BasketBallBrain> bbb;

    // Decides a meeting with a dead ball: a chaser that already met a ball ignores this one;
    // otherwise, without hands in reach, it knocks the ball away.
    BasketBallCollisionType BasketBallCollision(rb::Transform& assignedBall, BasketBallBrain* rbj);

    const char* TypeName() const override { return "AIChaser_Brain"; }
};

}  // namespace game
