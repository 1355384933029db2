/*
 * Builds the Bullet box from the scaled size, leaving the centre out of the shape, and reports
 * unscaled local bounds.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace rb {

btCollisionShape* BoxCollider::CreateShape(Vector3 scale) const {
    // The floor keeps a zero size or scale from making a flat box.
    const btVector3 half(std::max(std::fabs(size->x * scale.x) * 0.5f, 1e-4f),
                         std::max(std::fabs(size->y * scale.y) * 0.5f, 1e-4f),
                         std::max(std::fabs(size->z * scale.z) * 0.5f, 1e-4f));
    // A smallest half extent of 0.05 gives margin 0.01.
    auto* box = new btBoxShape(half);
    // The margin lies inside the box; keep it smaller than thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
    return box;
}

bool BoxCollider::LocalBounds(Vector3& c, Vector3& half) const {
    c = center;
    half = {std::fabs(size->x) * 0.5f, std::fabs(size->y) * 0.5f, std::fabs(size->z) * 0.5f};
    return true;
}

}  // namespace rb
