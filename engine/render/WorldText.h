// A text drawn at its object's position, facing the camera (floating texts such as "+10").
// `size` is the height of one line in world units; the object's scale multiplies it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace rb {

class WorldText : public Component {
  public:
    std::string text;
    Color color = Color::White();
    float size = 1.0f;
    Color outlineColor = Color(0, 0, 0, 0.35f);  // a soft shadow so it reads on any background

    void SetText(std::string_view t) { text.assign(t); }  // into the kept storage
    void SetColor(Color c) { color = c; }
    const char* TypeName() const override { return "WorldText"; }
};

}  // namespace rb
