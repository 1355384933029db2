// The built-in meshes a mesh renderer can draw, centred on the origin: a unit box, a sphere of
// diameter 1, a capsule and a cylinder 1 wide and 2 tall (like their colliders), a 1 x 1 plane in
// XZ facing +Y, and a torus 1 across lying in XZ (a hoop).
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"

namespace rb {

enum class MeshPrimitive { Box, Sphere, Capsule, Cylinder, Plane, Torus };

template <>
struct EnumNames<MeshPrimitive> {
    static constexpr std::array names{"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Torus"};
};

}  // namespace rb
