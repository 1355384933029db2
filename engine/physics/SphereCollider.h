// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
#pragma once

#include "engine/content/CheckedValue.h"
#include "engine/physics/Collider.h"

namespace rb {

class SphereCollider final : public Collider {
  public:
    const char* TypeName() const override { return "SphereCollider"; }
    SphereCollider() : Collider(Shape::Sphere) {}

    ColliderField<CheckedFloat<0>> radius{this, 0.5f};
    btCollisionShape* CreateShape(Vector3 scale) const override;
    bool LocalBounds(Vector3& center, Vector3& half) const override;
};

}  // namespace rb
