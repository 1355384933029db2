/*
 * Builds a collider's Bullet sphere, keeping the radius at least 0.0001 even for zero or negative
 * scales.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rb {

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(radius * s, 1e-4f));
}

}  // namespace rb
