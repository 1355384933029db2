// Draws one built-in mesh at its object's transform in a flat material colour, lit by the
// scene's directional light.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/MeshPrimitive.h"

namespace rb {

class MeshRenderer : public Component {
  public:
    MeshPrimitive mesh = MeshPrimitive::Box;
    Color color = Color::White();  // the material colour
    bool lit = true;               // false: drawn in its flat colour (markers, glows)

    void SetColor(Color c) { color = c; }  // the object's own material colour
    const char* TypeName() const override { return "MeshRenderer"; }
};

}  // namespace rb
