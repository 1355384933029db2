// A ribbon behind a moving object: the positions of the last `time` seconds, tapering to nothing
// and fading at its tail. Points live in a ring sized once: no allocation per frame.
#pragma once

#include <array>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace rb {

class TrailRenderer : public Component {
  public:
    float time = 0.5f;   // seconds a point lives
    float width = 0.3f;  // at the head
    Color color = Color::White();
    bool emitting = true;  // false: no new points; the ribbon shrinks away
    float minVertexDistance = 0.05f;

    void Clear() { m_count = 0; }
    void SetEmitting(bool on) { emitting = on; }

    struct Point {
        Vector3 position;
        float time = 0;  // game time it was laid
    };
    static constexpr int kCapacity = 128;
    int pointCount() const { return m_count; }
    // i = 0 is the newest point.
    const Point& point(int i) const {
        return m_points[static_cast<std::size_t>((m_head - i + kCapacity) % kCapacity)];
    }

    const char* TypeName() const override { return "TrailRenderer"; }

  protected:
    void OnEnable() override { Clear(); }
    void LateUpdate() override;

  private:
    std::array<Point, kCapacity> m_points{};
    int m_head = 0;
    int m_count = 0;
};

}  // namespace rb
