/*
 * Tints each vertex by its position along one turned axis of the graphic's rectangle, multiplying
 * the colour it already has.
 */
#include "game/ui/UIGradient.h"

#include "engine/ui/Graphic.h"
#include "game/ui/UIGradientUtils.h"

namespace game {

void UIGradient::ModifyMesh(rb::VertexList& vh) {
    if (!isActiveAndEnabled()) return;
    const rb::Graphic* g = graphic();
    if (!g) return;
    const rb::Rect rect = g->rect();
    rb::Vector2 dir = UIGradientUtils::RotationDir(m_angle);
    if (!m_ignoreRatio) dir = UIGradientUtils::CompensateAspectRatio(rect, dir);
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(rect, dir);
    rb::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const rb::Vector2 p = m * rb::Vector2{v.position.x, v.position.y};
        // Only p.y counts: angle 0 runs from m_color2 at yMin to m_color1 at yMax, angle 90 from
        // xMin to xMax.
        v.color = UIGradientUtils::Tint(v.color, rb::Color::Lerp(m_color2, m_color1, p.y));
        vh.SetUIVertex(v, i);
    }
}

}  // namespace game
