#include "engine/ui/RectLayout.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace rb {

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::Invert(Affine2& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float id = 1.0f / det;
    out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    return true;
}

void RectLayout::Layout(const Rect& parent, const Affine2& parentToCanvas) {
    const Vector2 pmin{parent.xMin(), parent.yMin()};
    const Vector2 amin{pmin.x + parent.width * anchorMin.x, pmin.y + parent.height * anchorMin.y};
    const Vector2 amax{pmin.x + parent.width * anchorMax.x, pmin.y + parent.height * anchorMax.y};
    const Vector2 size{std::max(0.0f, amax.x - amin.x + sizeDelta.x),
                       std::max(0.0f, amax.y - amin.y + sizeDelta.y)};
    // The pivot sits at the anchors' reference point (their span weighted by the pivot) plus the
    // anchored position, as in a layout where stretched anchors split the size difference by pivot.
    const Vector2 pivotPos{amin.x + (amax.x - amin.x) * pivot.x + anchoredPosition.x,
                           amin.y + (amax.y - amin.y) * pivot.y + anchoredPosition.y};
    m_rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};

    const Transform& t = transform();
    const Vector3 off = t.localPosition();
    const Vector3 sc = t.localScale();
    // Most elements are not turned: their angle is exactly 0, found without the trigonometry.
    float cs = 1.0f, sn = 0.0f;
    if (const Quaternion q = t.localRotation(); q.x != 0 || q.y != 0 || q.z != 0) {
        const float angle = t.localEulerAngles().z * Mathf::Deg2Rad;
        cs = std::cos(angle);
        sn = std::sin(angle);
    }
    const Affine2 local{cs * sc.x, sn * sc.x, -sn * sc.y, cs * sc.y, pivotPos.x + off.x, pivotPos.y + off.y};
    m_toCanvas = parentToCanvas * local;
}

}  // namespace rb
