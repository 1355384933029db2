/*
 * Tints each vertex of a text mesh with the corner colour for its place in its quad.
 */
#include "game/ui/UITextCornersGradient.h"

#include "game/ui/UIGradientUtils.h"

namespace game {

void UITextCornersGradient::ModifyMesh(rb::VertexList& vh) {
    if (!isActiveAndEnabled()) return;
    const auto& corners = UIGradientUtils::VerticePositions();
    rb::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        // The index modulo 4 restarts the blend at each quad: vertices 4 and 8 take the same
        // corner as vertex 0.
        const rb::Color g =
            UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor, m_topRightColor,
                                    corners[static_cast<std::size_t>(i % 4)]);
        v.color = UIGradientUtils::Tint(v.color, g);
        vh.SetUIVertex(v, i);
    }
}

}  // namespace game
