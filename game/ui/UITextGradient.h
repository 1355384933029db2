// A two-colour gradient at any angle over every character quad of a text, each on its own.
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/MeshEffect.h"

namespace game {

class UITextGradient : public rb::MeshEffect {
  public:
    rb::Color m_color1 = rb::Color::White();
    rb::Color m_color2 = rb::Color::White();
    float m_angle = 0;

    void ModifyMesh(rb::VertexList& vh) override;
    const char* TypeName() const override { return "UITextGradient"; }
};

}  // namespace game
