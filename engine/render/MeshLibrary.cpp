/*
 * Generates the vertices and triangle indices of the built-in shapes. The helpers append to one
 * MeshData and count their indices from the vertices already there, so parts can be joined, as the
 * cylinder joins a side and two discs. Curved surfaces go through Surface, which lays out the grid
 * while a callback places the points. Triangles are ordered so that the cross product of the edges
 * from their first corner points along the outward normal.
 */
#include "engine/render/MeshLibrary.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace rb {
namespace {

// The six floats per vertex must stay in step with vertexCount(), which divides by 6 and supplies
// the index bases.
void Vert(MeshData& m, Vector3 p, Vector3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Corners are not shared between faces, because each face needs its own flat normal: 6 x 4 = 24
// vertices and 36 indices.
void Box(MeshData& m) {
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face, chosen so the winding is counter-clockwise seen from outside.
        const Vector3 a = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 b = Vector3::Cross(n, a);
        const auto first = static_cast<std::uint32_t>(m.vertexCount());
        const Vector3 c = n * 0.5f;
        Vert(m, c - a * 0.5f - b * 0.5f, n);
        Vert(m, c + a * 0.5f - b * 0.5f, n);
        Vert(m, c + a * 0.5f + b * 0.5f, n);
        Vert(m, c - a * 0.5f + b * 0.5f, n);
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
    }
}

// A grid of rings x segments; `at` gives the position and normal of (ring fraction, angle).
template <class Fn>
void Surface(MeshData& m, int rings, int segments, Fn&& at) {
    const auto first = static_cast<std::uint32_t>(m.vertexCount());
    // Both loops include their end value, so the last column repeats the first one's place at
    // angle 2 pi and closes the seam. One ring of 32 segments makes 2 x 33 = 66 vertices. Both
    // counts must be at least 1, or the fractions divide by zero.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            Vector3 p, n;
            at(static_cast<float>(r) / static_cast<float>(rings),
               2.0f * Mathf::Pi * static_cast<float>(s) / static_cast<float>(segments), p, n);
            Vert(m, p, n);
        }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The lower left corner of a cell; the corner above it is one row further. With 32
            // segments and first = 0, ring 1, segment 0 uses 33, 66, 34 and 67.
            const std::uint32_t i =
                first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            m.indices.insert(m.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
}

// Rings from bottom (fraction 0) to top; winding chosen for outward faces.
void Sphere(MeshData& m, float radius, float yOffsetTop, float yOffsetBottom, int rings) {
    Surface(m, rings, 32, [&](float f, float a, Vector3& p, Vector3& n) {
        const float theta = Mathf::Pi * (1.0f - f);  // pi at the bottom, 0 at the top
        n = {std::sin(theta) * std::cos(a), std::cos(theta), std::sin(theta) * std::sin(a)};
        p = n * radius;
        // Moves the two halves apart for a capsule. With 21 rings no ring lies at 0.5: ring 10
        // (0.476) goes down, ring 11 (0.524) goes up, and the strip between them becomes the
        // straight wall.
        p.y += f >= 0.5f ? yOffsetTop : yOffsetBottom;
    });
}

void Disc(MeshData& m, float y, float radius, bool up) {
    const auto centre = static_cast<std::uint32_t>(m.vertexCount());
    const Vector3 n{0, up ? 1.0f : -1.0f, 0};
    Vert(m, {0, y, 0}, n);
    // The rim has 33 vertices, the last on top of the first, so s + 2 below reaches at most 33 and
    // needs no wrap-around.
    for (int s = 0; s <= 32; ++s) {
        const float a = 2.0f * Mathf::Pi * static_cast<float>(s) / 32.0f;
        Vert(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n);
    }
    for (std::uint32_t s = 0; s < 32; ++s) {
        if (up)
            m.indices.insert(m.indices.end(), {centre, centre + s + 2, centre + s + 1});
        else
            m.indices.insert(m.indices.end(), {centre, centre + s + 1, centre + s + 2});
    }
}

}  // namespace

MeshData BuildPrimitiveMesh(MeshPrimitive primitive) {
    MeshData m;
    switch (primitive) {
        case MeshPrimitive::Box:
            Box(m);
            break;
        case MeshPrimitive::Sphere:
            Sphere(m, 0.5f, 0, 0, 20);
            break;
        case MeshPrimitive::Capsule:
            Sphere(m, 0.5f, 0.5f, -0.5f, 21);
            break;  // the odd ring count splits at the equator
        case MeshPrimitive::Cylinder:
            Surface(m, 1, 32, [](float f, float a, Vector3& p, Vector3& n) {
                n = {std::cos(a), 0, std::sin(a)};
                p = {n.x * 0.5f, f * 2.0f - 1.0f, n.z * 0.5f};
            });
            // The caps bring their own rim vertices, since their normals point along y while the
            // side's point outwards.
            Disc(m, 1, 0.5f, true);
            Disc(m, -1, 0.5f, false);
            break;
        case MeshPrimitive::Plane:
            Vert(m, {-0.5f, 0, -0.5f}, {0, 1, 0});
            Vert(m, {0.5f, 0, -0.5f}, {0, 1, 0});
            Vert(m, {0.5f, 0, 0.5f}, {0, 1, 0});
            Vert(m, {-0.5f, 0, 0.5f}, {0, 1, 0});
            // Assigned, not appended: the fixed indices 0 to 3 hold because the mesh is still
            // empty here.
            m.indices = {0, 2, 1, 0, 3, 2};
            break;
        case MeshPrimitive::Torus:
            // Here the ring fraction runs round the tube and the angle round the hoop. The outer
            // edge lies at 0.4 + 0.1 = 0.5 from the centre.
            Surface(m, 24, 40, [](float f, float a, Vector3& p, Vector3& n) {
                const float major = 0.4f, minor = 0.1f;
                const float b = f * 2.0f * Mathf::Pi;
                const Vector3 ringDir{std::cos(a), 0, std::sin(a)};
                n = ringDir * std::cos(b) + Vector3{0, std::sin(b), 0};
                p = ringDir * major + n * minor;
            });
            break;
    }
    return m;
}

}  // namespace rb
