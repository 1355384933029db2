// The base of everything drawn in the interface. A graphic builds its mesh (in its own space,
// origin at its pivot) when it is marked dirty, then passes the vertex list through the mesh
// effects on its object, in component order; the result is kept until it is dirty again.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/ui/VertexList.h"

namespace rb {

class RectLayout;

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;  // hit by the pointer

    void SetColor(Color c);
    // The mesh is rebuilt (and its effects run again) before it is next drawn.
    void SetVerticesDirty() { m_dirty = true; }
    void SetAllDirty() { m_dirty = true; }
    bool verticesDirty() const { return m_dirty; }

    // The rectangle in the graphic's own space: its RectLayout's, else 100 x 100 about the pivot.
    Rect rect() const;
    RectLayout* rectLayout() const;

    // Rebuilds now if dirty (or if the rectangle changed since the last build).
    void Rebuild();
    // The mesh as it is now: rebuilt first if it is out of date (an interface that is not drawn
    // builds its meshes only when someone reads them).
    const VertexList& mesh() const;
    void ReserveQuads(std::size_t quads) { m_mesh.Reserve(quads); }
    int rebuildCount() const { return m_rebuilds; }

    // True when the canvas point lies inside the graphic's rectangle.
    bool Contains(Vector2 canvasPoint) const;

  protected:
    // Fills the vertex list with the graphic's own mesh (before effects).
    virtual void OnPopulateMesh(VertexList& vh) = 0;
    // True when a setting written straight into a field needs a new mesh (labels compare theirs).
    virtual bool ContentChanged() const { return false; }
    void OnEnable() override { m_dirty = true; }

  private:
    VertexList m_mesh;
    Rect m_builtRect{};
    Color m_builtColor;
    bool m_dirty = true;
    int m_rebuilds = 0;
};

}  // namespace rb
