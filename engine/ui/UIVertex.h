// One vertex of an interface mesh: position in the graphic's own space (origin at its pivot),
// 8-bit colour, texture coordinates, normal and tangent.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace rb {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};

    static UIVertex simpleVert() { return {}; }
};

}  // namespace rb
