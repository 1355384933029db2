/*
 * Turns radius, full height and axis into a scaled Bullet capsule, and into unscaled local bounds.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace rb {

btCollisionShape* CapsuleCollider::CreateShape(Vector3 scale) const {
    const int axis = direction < 0 || direction > 2 ? 1 : static_cast<int>(direction);
    const float axisScale = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
    // Caps must stay round, so the larger cross scale wins: (1, 1, 3) along Y triples the radius.
    const float radialScale = axis == 0
                                  ? std::max(scale.y, scale.z)
                                  : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
    const float r = std::max(radius * radialScale, 1e-4f);
    // Bullet's height excludes the caps: height 2 with radius 0.5 leaves 1, and anything under the
    // diameter leaves 0, a sphere.
    const float cylinder = std::max(height * axisScale - 2.0f * r, 0.0f);
    if (axis == 0) return new btCapsuleShapeX(r, cylinder);
    if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

bool CapsuleCollider::LocalBounds(Vector3& c, Vector3& half) const {
    c = center;
    const float r = static_cast<float>(radius);
    const int axis = static_cast<int>(direction);
    half = {r, r, r};
    (axis == 0 ? half.x : axis == 2 ? half.z : half.y) = std::max(r, static_cast<float>(height) * 0.5f);
    return true;
}

}  // namespace rb
