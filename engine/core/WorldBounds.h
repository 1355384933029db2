// How far the world reaches: every object's world position and scale, and the box around every
// collider's shape, lie within ±kWorldReach on each axis. The physics library keeps its broadphase
// in single precision and multiplies box edges together; far beyond this bound those products
// overflow and its tree breaks. Content beyond the bound is refused when it is read, and physics
// leaves out what game code puts beyond it.
#pragma once

#include <string>

#include "engine/core/Vector3.h"

namespace rb {

inline constexpr float kWorldReach = 100000.0f;

// False for NaN too.
inline bool WithinWorld(float v) {
    return v >= -kWorldReach && v <= kWorldReach;
}
inline bool WithinWorld(Vector3 v) {
    return WithinWorld(v.x) && WithinWorld(v.y) && WithinWorld(v.z);
}

// A world-space box (centre and half extents) lies inside the bound.
inline bool WithinWorld(Vector3 center, Vector3 half) {
    auto in = [](float c, float h) { return h >= 0 && WithinWorld(c - h) && WithinWorld(c + h); };
    return in(center.x, half.x) && in(center.y, half.y) && in(center.z, half.z);
}

// "(1e+20, 0, 5)", for messages.
std::string DescribeVector(Vector3 v);

}  // namespace rb
