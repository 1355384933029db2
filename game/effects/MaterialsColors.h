// The palette colours of the game's effects.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"

namespace game {

enum class MaterialsColors { red = 0, yellow = 1, blue = 2, orange = 3, purple = 4 };

}  // namespace game

template <>
struct rb::EnumNames<game::MaterialsColors> {
    static constexpr std::array names{"red", "yellow", "blue", "orange", "purple"};
};
