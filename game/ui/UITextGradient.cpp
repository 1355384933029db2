/*
 * Tints each character quad of a text mesh with the same two-colour gradient, turned by one angle.
 */
#include "game/ui/UITextGradient.h"

#include "game/ui/UIGradientUtils.h"

namespace game {

void UITextGradient::ModifyMesh(rb::VertexList& vh) {
    if (!isActiveAndEnabled()) return;
    const rb::Vector2 dir = UIGradientUtils::RotationDir(m_angle);
    // The unit rectangle stands for each quad whatever its size, so one matrix serves the whole
    // mesh.
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(rb::Rect{0, 0, 1, 1}, dir);
    const auto& corners = UIGradientUtils::VerticePositions();
    rb::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        const rb::Vector2 p = m * corners[static_cast<std::size_t>(i % 4)];
        // A p.y of 0 gives m_color2, 1 gives m_color1.
        v.color = UIGradientUtils::Tint(v.color, rb::Color::Lerp(m_color2, m_color1, p.y));
        vh.SetUIVertex(v, i);
    }
}

}  // namespace game
