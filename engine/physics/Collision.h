// What a solid contact reports: the other party and the points where the pair touches.
#pragma once

#include <vector>

#include "engine/core/Vector3.h"

namespace rb {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;   // world position of the contact
    Vector3 normal;  // points from the other collider towards the receiver
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's own object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or none when static
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;  // the receiver's velocity minus the other's, entering the step that met
};

}  // namespace rb
