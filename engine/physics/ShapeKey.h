// A hash of a collider's authored geometry, so the physics world notices edits. Internal.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/Vector3.h"

namespace rb::detail {

inline void MixKey(std::uint64_t& h, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
}
inline void MixKey(std::uint64_t& h, Vector3 v) {
    MixKey(h, v.x);
    MixKey(h, v.y);
    MixKey(h, v.z);
}
inline constexpr std::uint64_t kKeySeed = 1469598103934665603ull;

}  // namespace rb::detail
