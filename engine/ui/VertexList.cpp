/*
 * Appends triangles and quads to a mesh; indices are stored as given, without a range check.
 */
#include "engine/ui/VertexList.h"

namespace rb {

void VertexList::AddTriangle(int a, int b, int c) {
    m_indices.push_back(static_cast<std::uint32_t>(a));
    m_indices.push_back(static_cast<std::uint32_t>(b));
    m_indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexList::AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl) {
    // Taken before the vertices are added: with 8 already there, the triangles are 8, 9, 10 and
    // 10, 11, 8.
    const int first = currentVertCount();
    m_vertices.push_back(tl);
    m_vertices.push_back(tr);
    m_vertices.push_back(br);
    m_vertices.push_back(bl);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

}  // namespace rb
