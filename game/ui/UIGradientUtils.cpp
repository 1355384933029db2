#include "game/ui/UIGradientUtils.h"

#include <cmath>

namespace game {

const std::array<rb::Vector2, 4> UIGradientUtils::ms_verticesPositions{rb::Vector2{0, 1}, rb::Vector2{1, 1},
                                                                       rb::Vector2{1, 0}, rb::Vector2{0, 0}};

rb::Vector2 UIGradientUtils::RotationDir(float angle) {
    const float rad = angle * 0.017453292f;
    return {std::cos(rad), std::sin(rad)};
}

rb::Vector2 UIGradientUtils::CompensateAspectRatio(const rb::Rect& rect, rb::Vector2 dir) {
    // An empty rectangle has no ratio to correct for (and would divide by zero).
    if (rect.width == 0 || rect.height == 0) return dir;
    const rb::Vector2 v{dir.x * rect.height / rect.width, dir.y};
    const float len = v.Magnitude();
    return len > 0 ? v / len : dir;
}

UIGradientUtils::Matrix2x3 UIGradientUtils::LocalPositionMatrix(const rb::Rect& rect, rb::Vector2 dir) {
    // A zero-sized rectangle puts all its vertices on one point: any finite position will do, so
    // the divisor falls back to 1 instead of making every colour NaN.
    const float w = rect.width != 0 ? rect.width : 1.0f;
    const float h = rect.height != 0 ? rect.height : 1.0f;
    const float cx = rect.xMin() / w + 0.5f;
    const float cy = rect.yMin() / h + 0.5f;
    return {dir.x / w, dir.y / h, 0.5f - (cx * dir.x - cy * dir.y),
            dir.y / w, dir.x / h, 0.5f - (cy * dir.x + cx * dir.y)};
}

rb::Color UIGradientUtils::Bilerp(const rb::Color& a1, const rb::Color& a2, const rb::Color& b1,
                                  const rb::Color& b2, rb::Vector2 t) {
    const rb::Color a = rb::Color::LerpUnclamped(a1, a2, t.x);
    const rb::Color b = rb::Color::LerpUnclamped(b1, b2, t.x);
    return rb::Color::LerpUnclamped(a, b, t.y);
}

float UIGradientUtils::InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : (v - a) / (b - a);
}

void UIGradientUtils::Lerp(const rb::UIVertex& a, const rb::UIVertex& b, float t, rb::UIVertex& c) {
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    c.position = rb::Vector3::LerpUnclamped(a.position, b.position, t);
    c.normal = rb::Vector3::LerpUnclamped(a.normal, b.normal, t);
    c.tangent = {lerp(a.tangent.x, b.tangent.x), lerp(a.tangent.y, b.tangent.y),
                 lerp(a.tangent.z, b.tangent.z), lerp(a.tangent.w, b.tangent.w)};
    c.uv0 = rb::Vector2::LerpUnclamped(a.uv0, b.uv0, t);
    // Eight-bit channels cannot leave 0..255: the extrapolated colour is clamped when stored.
    c.color = rb::Color::LerpUnclamped(rb::Color::FromColor32(a.color), rb::Color::FromColor32(b.color), t)
                  .ToColor32();
}

}  // namespace game
