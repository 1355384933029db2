// One ground detection's findings.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

namespace rb {

class Collider;
class Rigidbody;

struct GroundHit {
    bool isOnGround = false;     // ground within the cast distance below the feet
    bool isValidGround = false;  // and walkable by the slope limit
    Vector3 point;               // contact point on the ground
    Vector3 normal;              // the cast's contact normal
    Vector3 surfaceNormal;       // the true normal of the surface under the contact
    float distance = 0;          // from the feet down to the ground (0 when touching)
    float sink = 0;              // how far the feet are below the ground when sunk into it
    Vector3 origin;              // where the cast started, to correct for moves since
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    bool isOnLedgeSolidSide = false;  // the feet are on solid ground within ledgeOffset of an edge
    bool isOnLedgeEmptySide = false;  // the centre is over the empty side, held by the edge
    float ledgeDistance = 0;          // horizontal distance from the centre to the holding edge
    bool isOnStep = false;            // resting on the edge of a step up to stepOffset high
    float stepHeight = 0;
    bool isOnSlope = false;  // the surface is not level
    float groundAngle = 0;   // degrees between the surface normal and the object's up
};

}  // namespace rb
