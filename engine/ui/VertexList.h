// A graphic's mesh while it is being built and passed through its mesh effects: vertices and
// triangles (indices). Storage is kept between rebuilds, so a rebuild does not allocate once
// the list has grown to its size.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/UIVertex.h"

namespace rb {

class VertexList {
  public:
    // Room for a short label or a sliced image from the start: a screen shown for the first
    // time in play builds its meshes without allocating.
    VertexList() {
        m_vertices.reserve(4 * kStartQuads);
        m_indices.reserve(6 * kStartQuads);
    }

    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }
    void PopulateUIVertex(UIVertex& out, int i) const { out = m_vertices[static_cast<std::size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { m_vertices[static_cast<std::size_t>(i)] = v; }

    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    void Reserve(std::size_t quads) {  // room for that many quads
        m_vertices.reserve(4 * quads);
        m_indices.reserve(6 * quads);
    }
    void AddVert(const UIVertex& v) { m_vertices.push_back(v); }
    void AddTriangle(int a, int b, int c);
    // Four vertices in the order top-left, top-right, bottom-right, bottom-left, two triangles.
    void AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl);

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }

  private:
    static constexpr std::size_t kStartQuads = 24;
    std::vector<UIVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

}  // namespace rb
