// Exact shape tests for the world's queries, one shape at a time in the world: a ray, a swept
// sphere and a sphere's overlap against the boxes, spheres and capsules colliders build.
#pragma once

class btCollisionObject;
class btCollisionShape;
class btTransform;
class btVector3;

namespace rb {

// Where the ray from + f*d first enters `shape` at `pose`, as a fraction f of d below `best`, with
// the normal there. A ray starting inside the shape does not hit it.
bool RayShape(const btVector3& from, const btVector3& d, const btTransform& pose,
              const btCollisionShape& shape, const btCollisionObject& object, float best, float& fraction,
              btVector3& normal);
// Where a sphere of radius r moving from `from` along the unit direction d first touches `shape`,
// as a distance below `best`, with the normal (from the shape to the sphere) and the touched point.
bool SweepShape(const btVector3& from, const btVector3& d, float r, const btTransform& pose,
                const btCollisionShape& shape, const btCollisionObject& object, float best, float& distance,
                btVector3& normal, btVector3& point);
// Whether the sphere touches `shape`; `known` is false for a shape without an exact test.
bool SphereTouches(const btVector3& center, float radius, const btTransform& pose,
                   const btCollisionShape& shape, bool& known);

}  // namespace rb
