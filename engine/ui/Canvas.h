// The root of an interface: a screen overlay laid out at a portrait reference size and scaled to
// the screen. By default the whole reference rectangle fits on any screen: the narrower side (in
// proportion to the reference) decides the scale and the other side gains room, as phone games do.
// With `expand` off it blends between matching the width and the height (matchWidthOrHeight 0..1).
// Its children with a RectLayout are placed inside the canvas rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace rb {

class Canvas : public Component {
  public:
    Vector2 referenceResolution{540, 960};
    bool expand = true;  // the reference fits inside the screen; matchWidthOrHeight is then unused
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // higher canvases draw later, over lower ones

    // Pixels per canvas unit for a screen of this size.
    float ScaleFactor(Vector2 screenPixels) const;
    // The canvas's rectangle in canvas units for that screen (origin bottom-left).
    Vector2 CanvasSize(Vector2 screenPixels) const;

    const char* TypeName() const override { return "Canvas"; }
};

}  // namespace rb
