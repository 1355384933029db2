// A two-colour gradient across a whole interface graphic, at any angle, optionally corrected
// for the graphic's width-to-height ratio.
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/MeshEffect.h"

namespace game {

class UIGradient : public rb::MeshEffect {
  public:
    rb::Color m_color1 = rb::Color::White();  // at gradient position 1
    rb::Color m_color2 = rb::Color::White();  // at gradient position 0
    float m_angle = 0;                        // degrees
    bool m_ignoreRatio = true;

    void ModifyMesh(rb::VertexList& vh) override;
    const char* TypeName() const override { return "UIGradient"; }
};

}  // namespace game
