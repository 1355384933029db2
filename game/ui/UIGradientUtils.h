// Class-wide helpers of the gradient effects: directions, the map from a rectangle to gradient
// space, and interpolation of colours and interface vertices.
#pragma once

#include <array>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UIVertex.h"

namespace game {

class UIGradientUtils {
  public:
    UIGradientUtils() = delete;

    struct Matrix2x3 {
        float m00, m01, m02, m10, m11, m12;
        Matrix2x3(float m00_, float m01_, float m02_, float m10_, float m11_, float m12_)
            : m00(m00_), m01(m01_), m02(m02_), m10(m10_), m11(m11_), m12(m12_) {}
        // (m00 x - m01 y + m02, m10 x + m11 y + m12)
        friend rb::Vector2 operator*(const Matrix2x3& m, rb::Vector2 v) {
            return {m.m00 * v.x - m.m01 * v.y + m.m02, m.m10 * v.x + m.m11 * v.y + m.m12};
        }
    };

    // The corners of a character quad in vertex order: top-left, top-right, bottom-right,
    // bottom-left, as (0, 1), (1, 1), (1, 0), (0, 0).
    static const std::array<rb::Vector2, 4>& VerticePositions() { return ms_verticesPositions; }

    static rb::Vector2 RotationDir(float angle);
    static rb::Vector2 CompensateAspectRatio(const rb::Rect& rect, rb::Vector2 dir);
    static Matrix2x3 LocalPositionMatrix(const rb::Rect& rect, rb::Vector2 dir);
    static rb::Color Bilerp(const rb::Color& a1, const rb::Color& a2, const rb::Color& b1,
                            const rb::Color& b2, rb::Vector2 t);
    static float InverseLerp(float a, float b, float v);
    static void Lerp(const rb::UIVertex& a, const rb::UIVertex& b, float t, rb::UIVertex& c);

    // The vertex colour times the gradient colour, channel by channel, alpha included.
    static rb::Color32 Tint(rb::Color32 vertex, const rb::Color& gradient) {
        return (rb::Color::FromColor32(vertex) * gradient).ToColor32();
    }

  private:
    static const std::array<rb::Vector2, 4> ms_verticesPositions;
};

}  // namespace game
