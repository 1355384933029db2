// The rectangle of an interface element inside its parent's: anchors (fractions of the parent's
// rectangle), a pivot (fraction of its own), a size added to the anchors' span and a position of
// the pivot from the anchors' reference point. In canvas units, y up.
// The object's transform adds to that: its local position is an offset, its local scale scales
// about the pivot and its z rotation turns about it (so tweens can move and punch elements).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace rb {

// A 2D affine map: p' = (a p.x + c p.y + tx, b p.x + d p.y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    bool Invert(Affine2& out) const;
};

class RectLayout : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};

    void SetSizeDelta(Vector2 s) { sizeDelta = s; }
    void SetAnchoredPosition(Vector2 p) { anchoredPosition = p; }

    // Computed by the interface system each frame: the rectangle in the element's own space
    // (origin at the pivot) and the map from that space to canvas units.
    const Rect& rect() const { return m_rect; }
    const Affine2& toCanvas() const { return m_toCanvas; }
    // Places this element inside a parent's local rectangle; `parentToCanvas` maps that space.
    void Layout(const Rect& parentRect, const Affine2& parentToCanvas);

    const char* TypeName() const override { return "RectLayout"; }

  private:
    Rect m_rect{-50, -50, 100, 100};
    Affine2 m_toCanvas;
};

}  // namespace rb
