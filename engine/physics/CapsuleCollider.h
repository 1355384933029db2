// A capsule along a local axis (direction 0 = X, 1 = Y, 2 = Z): `height` is the full length
// including both caps (never less than 2 × radius), `radius` the caps' radius.
#pragma once

#include "engine/content/CheckedValue.h"
#include "engine/physics/Collider.h"

namespace rb {

class CapsuleCollider final : public Collider {
  public:
    const char* TypeName() const override { return "CapsuleCollider"; }
    CapsuleCollider() : Collider(Shape::Capsule) {}

    ColliderField<CheckedFloat<0>> radius{this, 0.5f};
    ColliderField<CheckedFloat<0>> height{this, 2.0f};
    ColliderField<CheckedInt<0, 2>> direction{this, 1};
    btCollisionShape* CreateShape(Vector3 scale) const override;
    bool LocalBounds(Vector3& center, Vector3& half) const override;
};

}  // namespace rb
