/*
 * Tints each vertex by its place in the graphic's rectangle, with Bilerp mixing the four corner
 * colours at that place.
 */
#include "game/ui/UICornersGradient.h"

#include "engine/ui/Graphic.h"
#include "game/ui/UIGradientUtils.h"

namespace game {

void UICornersGradient::ModifyMesh(rb::VertexList& vh) {
    if (!isActiveAndEnabled()) return;
    const rb::Graphic* g = graphic();
    if (!g) return;
    // Direction (1, 0) leaves the axes unturned: with xMin -50 and width 100, a vertex at x = 25
    // maps to 0.75.
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(g->rect(), {1, 0});
    rb::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const rb::Vector2 p = m * rb::Vector2{v.position.x, v.position.y};
        v.color =
            UIGradientUtils::Tint(v.color, UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor,
                                                                   m_topLeftColor, m_topRightColor, p));
        vh.SetUIVertex(v, i);
    }
}

}  // namespace game
