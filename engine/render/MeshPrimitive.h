// The built-in meshes a mesh renderer can draw; all fit a unit cube centred on the origin
// (the plane is 1 x 1 in XZ facing +Y, the capsule 1 wide and 2 tall like its collider).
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
