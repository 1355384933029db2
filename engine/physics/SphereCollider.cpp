#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/physics/ShapeKey.h"

namespace rb {

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(radius * s, 1e-4f));
}

std::uint64_t SphereCollider::GeometryKey() const {
    std::uint64_t h = detail::kKeySeed;
    detail::MixKey(h, center);
    detail::MixKey(h, radius.value);
    return h;
}

}  // namespace rb
