// Says what touching an obstacle does to the ball: push it away or kill it. The ball's contact
// routing finds it and the ball brain acts on it.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"

namespace game {

class Obstacle_Damager : public rb::Component {
  public:
    enum class DamageType { push = 0, kill = 1 };

    DamageType ObstacleDamageType = DamageType::push;
    float PushForce = 0.0f;

    const char* TypeName() const override { return "Obstacle_Damager"; }
};

}  // namespace game

template <>
struct rb::EnumNames<game::Obstacle_Damager::DamageType> {
    static constexpr std::array names{"push", "kill"};
};
