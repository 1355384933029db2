// One vertex of an unlit triangle: position, 8-bit colour, and texture coordinates into the
// shared atlas (the font glyphs, a white block and a soft disc). A neutral type: the interface
// and the effects produce these, and the renderer hands them to its backend.
#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace rb {

struct ColorVertex {
    Vector3 position;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    Vector2 uv;
};

}  // namespace rb
