#include "game/chasers/AIChaser_Brain.h"

#include "game/ball/BasketBallBrain.h"

namespace game {

BasketBallCollisionType AIChaser_Brain::BasketBallCollision(rb::Transform&, BasketBallBrain* rbj) {
    if (ballAcquiured) return BasketBallCollisionType::unknown;
    ballAcquiured = true;
    bbb = rbj;
    return BasketBallCollisionType::thrown;
}

}  // namespace game
