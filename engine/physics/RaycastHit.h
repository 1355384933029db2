// The nearest thing a ray or a sphere cast met.
#pragma once

#include "engine/core/Vector3.h"

namespace rb {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;  // from the cast origin along its direction
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or none when static
};

}  // namespace rb
