// A four-corner gradient over every character quad of a text, each quad getting the four
// colours at its own corners.
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/MeshEffect.h"

namespace game {

class UITextCornersGradient : public rb::MeshEffect {
  public:
    rb::Color m_topLeftColor = rb::Color::White();
    rb::Color m_topRightColor = rb::Color::White();
    rb::Color m_bottomRightColor = rb::Color::White();
    rb::Color m_bottomLeftColor = rb::Color::White();

    void ModifyMesh(rb::VertexList& vh) override;
    const char* TypeName() const override { return "UITextCornersGradient"; }
};

}  // namespace game
