/*
 * Builds the Bullet sphere for a collider and reports its unscaled local bounds.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rb {

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; zero is raised to 1e-4.
    return new btSphereShape(std::max(radius * s, 1e-4f));
}

bool SphereCollider::LocalBounds(Vector3& c, Vector3& half) const {
    c = center;
    const float r = static_cast<float>(radius);
    half = {r, r, r};
    return true;
}

}  // namespace rb
