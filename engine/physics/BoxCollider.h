// An oriented box: `size` full extents (negative sizes count as their magnitude) in the object's local space,
// around `center`.
#pragma once

#include "engine/physics/Collider.h"

namespace rb {

class BoxCollider final : public Collider {
  public:
    const char* TypeName() const override { return "BoxCollider"; }
    BoxCollider() : Collider(Shape::Box) {}

    ColliderField<Vector3> size{this, {1, 1, 1}};
    btCollisionShape* CreateShape(Vector3 scale) const override;
    bool LocalBounds(Vector3& center, Vector3& half) const override;
};

}  // namespace rb
