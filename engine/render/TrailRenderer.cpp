#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace rb {

void TrailRenderer::LateUpdate() {
    const float now = static_cast<float>(world().time().time());
    // Old points fall off the tail.
    while (m_count > 0 && now - point(m_count - 1).time > time) --m_count;
    if (!emitting) return;
    const Vector3 p = transform().position();
    if (m_count > 0 && Vector3::Distance(point(0).position, p) < minVertexDistance) {
        // Keep the head on the object without laying a new point.
        m_points[static_cast<std::size_t>(m_head)].position = p;
        return;
    }
    m_head = (m_head + 1) % kCapacity;
    m_points[static_cast<std::size_t>(m_head)] = {p, now};
    if (m_count < kCapacity) ++m_count;
}

}  // namespace rb
