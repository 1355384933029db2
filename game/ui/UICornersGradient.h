// A four-colour gradient over a whole interface graphic, one colour a corner.
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/MeshEffect.h"

namespace game {

class UICornersGradient : public rb::MeshEffect {
  public:
    rb::Color m_topLeftColor = rb::Color::White();
    rb::Color m_topRightColor = rb::Color::White();
    rb::Color m_bottomRightColor = rb::Color::White();
    rb::Color m_bottomLeftColor = rb::Color::White();

    void ModifyMesh(rb::VertexList& vh) override;
    const char* TypeName() const override { return "UICornersGradient"; }
};

}  // namespace game
