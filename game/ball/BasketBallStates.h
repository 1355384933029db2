// The ball's shared enumerations.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"

namespace game {

// The values run from 0 without gaps, in the order of the name table below: Flying is 3 and stands
// at index 3.
enum class BasketBallStates {
    NormalMode = 0,
    StackPicked = 1,
    DeadState = 2,
    Flying = 3,
    TrampolineTransition = 4
};

// A chaser's answer to a dead ball.
enum class BasketBallCollisionType { Capture = 0, thrown = 1, unknown = 2 };

}  // namespace game

template <>
struct rb::EnumNames<game::BasketBallStates> {
    // The names carry no values, so position alone ties them to the enum; reorder both together.
    static constexpr std::array names{"NormalMode", "StackPicked", "DeadState", "Flying",
                                      "TrampolineTransition"};
};
template <>
struct rb::EnumNames<game::BasketBallCollisionType> {
    static constexpr std::array names{"Capture", "thrown", "unknown"};
};
