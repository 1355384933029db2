// A teammate waiting on the level: when the ball picks it up it joins and dribbles the ball, and
// it dies in the ball's place at a chaser or an obstacle. (Its animation, ragdoll and follower
// hooks are reached through the objects named here.)
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class BasketBallBrain;

class PlayerStackBrain : public rb::Component {
  public:
    bool isPicked = false;
    bool isDead = false;
    rb::Ref<BasketBallBrain> CurrentBall;

    void PickBall(BasketBallBrain* bbb);
    void KillStack();

    const char* TypeName() const override { return "PlayerStackBrain"; }
};

}  // namespace game
