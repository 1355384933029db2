// The scene's sun: a direction (the object's forward), a colour and an ambient share. The first
// active one is used; without one the renderer uses a soft light from above and behind.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace rb {

class DirectionalLight : public Component {
  public:
    Color color = Color::White();
    float intensity = 1.0f;
    float ambient = 0.45f;  // share of the material colour seen without direct light

    const char* TypeName() const override { return "DirectionalLight"; }
};

}  // namespace rb
