// Exact tests of one shape, in the world, for the queries: a ray's entry, a sphere's sweep and a
// sphere's overlap against the boxes, spheres and capsules colliders build; other shapes go
// through Bullet's own tests.
#include "engine/physics/CastGeometry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace rb {

namespace {
// Where the ray a + d*t enters the box of half extents h about the origin, for t in [0, best):
// the entry t, and the axis and side of the face it crosses (axis -1: it starts inside).
bool EnterBox(const btVector3& a, const btVector3& d, const btVector3& h, float best, float& enter, int& axis,
              float& sign) {
    float tmin = 0, tmax = best;
    axis = -1;
    sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        float s = -1.0f;  // moving up the axis, the ray enters through the lower face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > tmin) {
            tmin = t0;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t1);
        if (tmin > tmax) return false;
    }
    enter = tmin;
    return true;
}
}  // namespace

// Exact ray tests for the shapes colliders build (boxes, spheres, and compounds of them); other
// shapes go through Bullet's. `d` is the whole ray (to - from); the hit is a fraction of it below
// `best`. A ray that starts inside a shape does not hit it, as with Bullet's convex ray test.
bool RayShape(const btVector3& from, const btVector3& d, const btTransform& pose,
              const btCollisionShape& shape, const btCollisionObject& object, float best, float& fraction,
              btVector3& normal) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            float t = 0, sign = 0;
            int axis = -1;
            if (!EnterBox(pose.invXform(from), pose.getBasis().transpose() * d, h, best, t, axis, sign))
                return false;
            if (axis < 0 || !(t < best)) return false;
            btVector3 n(0, 0, 0);
            n[axis] = sign;
            normal = pose.getBasis() * n;
            fraction = t;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            const btVector3 m = from - pose.getOrigin();
            const float a = d.length2(), b = m.dot(d), c = m.length2() - r * r;
            if (c <= 0 || b >= 0 || a <= 0) return false;  // inside, or moving away
            const float disc = b * b - a * c;
            if (disc < 0) return false;
            const float t = (-b - std::sqrt(disc)) / a;
            if (!(t < best)) return false;
            normal = (m + d * t) / r;
            fraction = t;
            return true;
        }
        default: {
            const btVector3 to = from + d;
            btCollisionWorld::ClosestRayResultCallback one(from, to);
            one.m_closestHitFraction = best;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(&object), &shape, pose, one);
            if (!one.hasHit() || !(one.m_closestHitFraction < best)) return false;
            fraction = one.m_closestHitFraction;
            normal = one.m_hitNormalWorld;
            return true;
        }
    }
}

namespace {
// ---- sphere sweeps: a sphere of radius r moving along a unit direction meets a shape when its
// centre meets the shape grown by r. Bullet's shapes are cores rounded by their margins (a box's
// edges are rounded by its margin, a sphere is a point and a capsule a segment rounded by their
// radius), so the grown shape is the core rounded by r plus that margin: distances are in units
// along the direction, below `best`.

// The first touch of a ray starting outside a sphere of radius `radius` about the origin.
bool RayOntoSphere(const btVector3& m, const btVector3& d, float radius, float best, float& t, btVector3& n) {
    const float b = m.dot(d), c = m.length2() - radius * radius;
    if (c <= 0 || b >= 0) return false;  // inside, or moving away
    const float a = d.length2(), disc = b * b - a * c;
    if (disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (!(t < best)) return false;
    n = (m + d * t) / radius;
    return true;
}

// The first touch of a ray starting outside a capsule: the segment along `axis` through `centre`
// reaching `half` each way, rounded by `radius`.
bool RayOntoCapsule(const btVector3& a, const btVector3& d, const btVector3& centre, int axis, float half,
                    float radius, float best, float& t, btVector3& n) {
    const btVector3 p = a - centre;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const float c = p[i] * p[i] + p[j] * p[j] - radius * radius;
    float capAt = p[axis] > 0 ? half : -half;  // inside the side's cylinder: it can only come in by a cap
    if (c > 0) {
        const float a2 = d[i] * d[i] + d[j] * d[j], b = p[i] * d[i] + p[j] * d[j];
        if (a2 < 1e-12f) return false;  // along the axis, beside the capsule
        const float disc = b * b - a2 * c;
        if (disc < 0 || b >= 0) return false;  // misses the cylinder, or moves away from it
        const float side = (-b - std::sqrt(disc)) / a2;
        const float along = p[axis] + d[axis] * side;
        if (std::fabs(along) <= half) {
            if (!(side < best)) return false;
            t = side;
            n = p + d * side;
            n[axis] = 0;
            n /= radius;
            return true;
        }
        capAt = along > 0 ? half : -half;  // the cylinder is met beyond an end: the cap there decides
    }
    btVector3 m = p;
    m[axis] -= capAt;
    return RayOntoSphere(m, d, radius, best, t, n);
}

// The first touch of a ray starting outside a box core of half extents e rounded by `radius`:
// the box grown by the radius, then, where its entry lies beyond the core on two axes (an edge)
// or three (a corner), the rounded edges there.
bool RayOntoRoundedBox(const btVector3& a, const btVector3& d, const btVector3& e, float radius, float best,
                       float& t, btVector3& n) {
    const btVector3 grown = e + btVector3(radius, radius, radius);
    float enter = 0, sign = 0;
    int axis = -1;
    if (!EnterBox(a, d, grown, best, enter, axis, sign) || !(enter < best)) return false;
    // Starting inside the grown box (axis -1), the ray starts beside an edge or a corner.
    const btVector3 p = a + d * enter;
    btVector3 corner(0, 0, 0);
    bool out[3] = {false, false, false};
    int beyond = 0;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(p[k]) <= e[k]) continue;
        corner[k] = p[k] > 0 ? e[k] : -e[k];
        out[k] = true;
        ++beyond;
    }
    if (beyond <= 1) {  // a face
        if (axis < 0) return false;
        t = enter;
        n = btVector3(0, 0, 0);
        n[axis] = sign;
        return true;
    }
    bool hit = false;
    for (int k = 0; k < 3; ++k) {
        if (beyond == 2 && out[k]) continue;  // an edge runs along the axis the entry lies within
        btVector3 centre = corner;
        centre[k] = 0;
        float tk = 0;
        btVector3 nk;
        if (RayOntoCapsule(a, d, centre, k, e[k], radius, hit ? t : best, tk, nk)) {
            t = tk;
            n = nk;
            hit = true;
        }
    }
    return hit;
}

// A sweep starting inside a shape: Bullet's cast reports a touch at once when the sphere moves
// against the way out (the normal `n`, from the shape's nearest point towards the centre), and
// nothing when it moves away or along.
bool StartsInside(const btVector3& d, btVector3 out, btVector3& n) {
    if (!(out.length2() > 1e-12f)) out = -d;  // the centre on the core itself: no way out to prefer
    out.normalize();
    if (!(-d.dot(out) > SIMD_EPSILON)) return false;
    n = out;
    return true;
}
}  // namespace

// The sweep of a sphere of radius r from `from` along the unit direction d against one shape:
// the distance of the first touch below `best`, the normal (from the shape towards the sphere)
// and the touched point of the shape, in the world.
bool SweepShape(const btVector3& from, const btVector3& d, float r, const btTransform& pose,
                const btCollisionShape& shape, const btCollisionObject& object, float best, float& distance,
                btVector3& normal, btVector3& point) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 a = pose.invXform(from), ld = basis.transpose() * d;
    const bool startCounts = best > 0;  // a touch at the start beats only a farther one
    // A touch at the start, with its normal and the touched point of the shape in its own space.
    const auto atStart = [&](const btVector3& localNormal, const btVector3& localPoint) {
        distance = 0;
        normal = basis * localNormal;
        point = pose * localPoint;
        return true;
    };
    btVector3 n;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            const btVector3 e = box.getHalfExtentsWithoutMargin();
            const float margin = box.getMargin(), reach = r + margin;
            const btVector3 nearest(std::clamp(a.x(), -e.x(), e.x()), std::clamp(a.y(), -e.y(), e.y()),
                                    std::clamp(a.z(), -e.z(), e.z()));
            const btVector3 out = a - nearest;
            if (out.length2() < reach * reach) {
                if (!startCounts) return false;
                if (out.length2() > 1e-12f)
                    return StartsInside(ld, out, n) && atStart(n, nearest + n * margin);
                // The centre inside the core: out through the nearest face of the box.
                const btVector3 h = e + btVector3(margin, margin, margin);
                int k = 0;
                for (int i = 1; i < 3; ++i)
                    if (h[i] - std::fabs(a[i]) < h[k] - std::fabs(a[k])) k = i;
                btVector3 way(0, 0, 0), onFace = a;
                way[k] = a[k] < 0 ? -1.0f : 1.0f;
                onFace[k] = way[k] * h[k];
                return StartsInside(ld, way, n) && atStart(n, onFace);
            }
            if (!RayOntoRoundedBox(a, ld, e, reach, best, distance, n)) return false;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float radius = static_cast<const btSphereShape&>(shape).getRadius(), reach = r + radius;
            if (a.length2() < reach * reach)
                return startCounts && StartsInside(ld, a, n) && atStart(n, n * radius);
            if (!RayOntoSphere(a, ld, reach, best, distance, n)) return false;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            const float half = capsule.getHalfHeight(), radius = capsule.getRadius(), reach = r + radius;
            btVector3 nearest(0, 0, 0);
            nearest[axis] = std::clamp(a[axis], -half, half);
            if ((a - nearest).length2() < reach * reach)
                return startCounts && StartsInside(ld, a - nearest, n) && atStart(n, nearest + n * radius);
            if (!RayOntoCapsule(a, ld, btVector3(0, 0, 0), axis, half, reach, best, distance, n))
                return false;
            break;
        }
        case EMPTY_SHAPE_PROXYTYPE:
            return false;
        default: {  // Bullet's cast, for a shape without a test above
            const btSphereShape sphere(r);
            const btTransform start(btQuaternion::getIdentity(), from);
            const btTransform end(btQuaternion::getIdentity(), from + d * best);
            btCollisionWorld::ClosestConvexResultCallback one(start.getOrigin(), end.getOrigin());
            btCollisionWorld::objectQuerySingle(&sphere, start, end, const_cast<btCollisionObject*>(&object),
                                                &shape, pose, one, 0.0f);
            if (!one.hasHit() || !(one.m_closestHitFraction < 1.0f)) return false;
            distance = one.m_closestHitFraction * best;
            normal = one.m_hitNormalWorld;
            point = one.m_hitPointWorld;
            return true;
        }
    }
    normal = basis * n;
    point = from + d * distance - normal * r;
    return true;
}

// Exact overlap tests of a sphere against the shapes colliders build; false in `known` for a shape
// without one. A touch counts as an overlap (the caller widens the sphere by the contact distance).
bool SphereTouches(const btVector3& center, float radius, const btTransform& pose,
                   const btCollisionShape& shape, bool& known) {
    known = true;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 p = pose.invXform(center);
            float d2 = 0;
            for (int i = 0; i < 3; ++i) {
                const float out = std::fabs(p[i]) - h[i];
                if (out > 0) d2 += out * out;
            }
            return d2 <= radius * radius;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = radius + static_cast<const btSphereShape&>(shape).getRadius();
            return (center - pose.getOrigin()).length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 p = pose.invXform(center);
            const int axis = capsule.getUpAxis();
            const float half = capsule.getHalfHeight();
            p[axis] -= std::clamp(p[axis], -half, half);  // from the nearest point of the core segment
            const float r = radius + capsule.getRadius();
            return p.length2() <= r * r;
        }
        case EMPTY_SHAPE_PROXYTYPE:
            return false;
        default:
            known = false;
            return false;
    }
}

}  // namespace rb
