/*
 * Keeps a graphic's mesh up to date on demand: Rebuild compares the present rectangle, colour and
 * content with those of the last build and returns early when nothing differs. Reading the mesh
 * goes through the same check.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectLayout.h"

namespace rb {

void Graphic::SetColor(Color c) {
    if (c == color) return;
    color = c;
    m_dirty = true;
}

RectLayout* Graphic::rectLayout() const {
    return GetComponent<RectLayout>();
}

Rect Graphic::rect() const {
    if (const RectLayout* r = rectLayout()) return r->rect();
    return {-50, -50, 100, 100};
}

void Graphic::Rebuild() {
    const Rect r = rect();
    // A changed rectangle or colour (written straight into the field) also needs a new mesh.
    if (!m_dirty && r == m_builtRect && color == m_builtColor && !ContentChanged()) return;
    // Cleared before the mesh is built, so a dirty mark set during the build survives and causes
    // another one next time.
    m_dirty = false;
    m_builtRect = r;
    m_builtColor = color;
    ++m_rebuilds;
    m_mesh.Clear();
    OnPopulateMesh(m_mesh);
    for (const auto& c : gameObject().components())
        if (auto* effect = dynamic_cast<MeshEffect*>(c.get())) effect->ModifyMesh(m_mesh);
}

const VertexList& Graphic::mesh() const {
    const_cast<Graphic*>(this)->Rebuild();
    return m_mesh;
}

bool Graphic::Contains(Vector2 canvasPoint) const {
    const RectLayout* rl = rectLayout();
    if (!rl) return false;
    Affine2 inv;
    // A transform that cannot be inverted, such as one scaled to zero, is never hit.
    if (!rl->toCanvas().Invert(inv)) return false;
    return rl->rect().Contains(inv.Apply(canvasPoint));
}

}  // namespace rb
