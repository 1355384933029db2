// Builds the built-in meshes as indexed triangles with normals (position xyz, normal xyz).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MeshPrimitive.h"

namespace rb {

struct MeshData {
    std::vector<float> vertices;  // x, y, z, nx, ny, nz
    std::vector<std::uint32_t> indices;
    int vertexCount() const { return static_cast<int>(vertices.size() / 6); }
};

MeshData BuildPrimitiveMesh(MeshPrimitive primitive);

}  // namespace rb
