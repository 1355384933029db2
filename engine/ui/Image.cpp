/*
 * Turns the image into at most one quad, textured from the font's atlas so that it needs no
 * texture of its own. The fill trims the rectangle and its texture window together, which cuts a
 * disc instead of squashing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace rb {

void Image::SetFillAmount(float amount) {
    // Clamping would let a NaN through, and since NaN equals nothing, the check below would then
    // mark the mesh dirty on every call.
    const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (a == m_fillAmount) return;
    m_fillAmount = a;
    SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexList& vh) {
    Rect r = rect();
    const Font& font = Font::Default();
    Rect uv = shape == ImageShape::Disc ? font.discUv() : Rect{font.whiteUv().x, font.whiteUv().y, 0, 0};
    // A fill cuts the rectangle and its texture coordinates alike (authored values may be out of range).
    const float fill = std::isnan(m_fillAmount) ? 0.0f : std::clamp(m_fillAmount, 0.0f, 1.0f);
    if (fillMethod == ImageFill::Horizontal) {
        const float w = r.width * fill, uw = uv.width * fill;
        if (fillFromEnd) {
            r.x += r.width - w;
            uv.x += uv.width - uw;
        }
        r.width = w;
        uv.width = uw;
    } else if (fillMethod == ImageFill::Vertical) {
        const float h = r.height * fill, uh = uv.height * fill;
        if (fillFromEnd) {
            r.y += r.height - h;
        } else {
            // Keeping the bottom part means skipping the upper rows: a disc filled to 0.25 skips
            // 48 of its 64 rows and shows the last 16.
            uv.y += uv.height - uh;  // atlas rows run downwards
        }
        r.height = h;
        uv.height = uh;
    }
    // An empty fill adds no quad at all; without a fill method the amount is ignored.
    if (fillMethod != ImageFill::None && fill <= 0) return;
    UIVertex v;
    v.color = color.ToColor32();
    UIVertex tl = v, tr = v, br = v, bl = v;
    tl.position = {r.xMin(), r.yMax(), 0};
    tr.position = {r.xMax(), r.yMax(), 0};
    br.position = {r.xMax(), r.yMin(), 0};
    bl.position = {r.xMin(), r.yMin(), 0};
    tl.uv0 = {uv.xMin(), uv.yMin()};
    tr.uv0 = {uv.xMax(), uv.yMin()};
    br.uv0 = {uv.xMax(), uv.yMax()};
    bl.uv0 = {uv.xMin(), uv.yMax()};
    vh.AddQuad(tl, tr, br, bl);
}

}  // namespace rb
