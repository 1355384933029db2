// The wall on a score block: the ball entering it celebrates the block and asks for the
// level-complete screen again. Whether it visibly breaks is authored (its ObstacleExplosion).
#pragma once

#include "engine/core/Component.h"

namespace game {

class LevelEndWall : public rb::Component {
  public:
    void DestroyBlock(rb::Collider& other);
    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "LevelEndWall"; }
};

}  // namespace game
