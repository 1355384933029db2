#include "engine/motion/GroundDetector.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

namespace {
constexpr float kLevelAngle = 1e-3f;    // degrees: below this the ground is level
constexpr float kSameHeight = 0.01f;    // units: edge and centre ground at one height
constexpr float kSurfaceProbe = 0.05f;  // units: the normal probe's start above the contact
}  // namespace

void GroundDetector::ResetGroundInfo() {
    m_hit = GroundHit{};
}

void GroundDetector::Record(const GroundHit& hit) {
    m_previous = m_lastDetection;
    m_hit = hit;
    m_lastDetection = hit;
    m_detectedTick = hasWorld() ? world().time().fixedTickCount() : 0;
}

bool GroundDetector::DetectGround() {
    GroundHit g;
    PhysicsWorld* physics = hasWorld() ? world().GetSystem<PhysicsWorld>() : nullptr;
    if (!physics) {
        Record(g);
        return false;
    }
    const Transform& t = transform();
    const Vector3 up = t.up();
    const Vector3 down = -up;
    const Vector3 origin = t.TransformPoint(castOrigin);
    const Rigidbody* self = GetComponentInParent<Rigidbody>();
    const float r = castRadius;
    const float feet = feetOffset;
    const float reach = feet + castDistance;

    // The sphere starts with its lowest point at the origin, so it never begins inside the
    // ground under the feet.
    RaycastHit hit;
    const bool found = physics->SphereCast(origin + up * r, r, down, reach, groundMask, hit, false, self);
    if (found) {
        g.isOnGround = true;
        g.point = hit.point;
        g.normal = hit.normal;
        g.distance = std::max(0.0f, hit.distance - feet);
        g.sink = std::max(0.0f, feet - hit.distance);
        g.origin = origin;
        g.collider = hit.collider;
        g.rigidbody = hit.rigidbody;

        // The cast's normal is rounded on edges; the face under the contact gives the true one.
        RaycastHit face;
        g.surfaceNormal = physics->Raycast(hit.point + hit.normal * kSurfaceProbe, -hit.normal,
                                           2 * kSurfaceProbe, groundMask, face, false, self)
                              ? face.normal
                              : hit.normal;
        g.groundAngle = Vector3::Angle(g.surfaceNormal, up);
        g.isValidGround = g.groundAngle <= slopeLimit;
        g.isOnSlope = g.groundAngle > kLevelAngle;

        // Steps and ledges: compare the ground straight below the centre with the contact.
        RaycastHit below;
        const bool centreGround =
            physics->Raycast(origin, down, reach + stepOffset, groundMask, below, false, self);
        const float rise = centreGround ? Vector3::Dot(hit.point - below.point, up) : Mathf::Infinity;
        const Vector3 offset = Vector3::ProjectOnPlane(hit.point - origin, up);
        if (rise > kSameHeight && rise <= stepOffset) {
            g.isOnStep = true;
            g.stepHeight = rise;
        } else if (rise > stepOffset) {
            g.isOnLedgeEmptySide = true;
            g.ledgeDistance = offset.Magnitude();
        } else {
            // On the solid side when ground ends within ledgeOffset around the centre.
            const Vector3 right = Vector3::ProjectOnPlane(t.right(), up).Normalized();
            const Vector3 forward = Vector3::ProjectOnPlane(t.forward(), up).Normalized();
            const Vector3 dirs[4] = {right, -right, forward, -forward};
            for (const Vector3& d : dirs) {
                RaycastHit probe;
                if (!physics->Raycast(origin + d * ledgeOffset, down, reach + stepOffset, groundMask, probe,
                                      false, self)) {
                    g.isOnLedgeSolidSide = true;
                    g.ledgeDistance = ledgeOffset;
                    break;
                }
            }
        }
    }
    Record(g);
    return isGrounded();
}

}  // namespace rb
