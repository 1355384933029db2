#include "game/level/PlayerStackBrain.h"

#include "game/ball/BasketBallBrain.h"

namespace game {

void PlayerStackBrain::PickBall(BasketBallBrain* bbb) {
    isPicked = true;
    CurrentBall = bbb;
}

void PlayerStackBrain::KillStack() {
    if (isDead) return;  // a character dies once
    isPicked = false;
    isDead = true;
    if (BasketBallBrain* ball = CurrentBall.Get()) ball->SetState(BasketBallStates::NormalMode);
    gameObject().tag = "Dead";
}

}  // namespace game
