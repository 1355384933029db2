// Axis-aligned rectangle by its lower-left corner and size.
#pragma once

#include "engine/core/Vector2.h"

namespace rb {

// Answers edge, centre and containment queries from a stored corner and size, computing the far
// edges on demand.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // All four edges count as inside, so touching rectangles share their border points.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace rb
