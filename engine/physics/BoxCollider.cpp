#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/ShapeKey.h"

namespace rb {

btCollisionShape* BoxCollider::CreateShape(Vector3 scale) const {
    const btVector3 half(std::max(std::fabs(size.x * scale.x) * 0.5f, 1e-4f),
                         std::max(std::fabs(size.y * scale.y) * 0.5f, 1e-4f),
                         std::max(std::fabs(size.z * scale.z) * 0.5f, 1e-4f));
    auto* box = new btBoxShape(half);
    // The margin lies inside the box; keep it smaller than thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
    return box;
}

std::uint64_t BoxCollider::GeometryKey() const {
    std::uint64_t h = detail::kKeySeed;
    detail::MixKey(h, center);
    detail::MixKey(h, size);
    return h;
}

}  // namespace rb
