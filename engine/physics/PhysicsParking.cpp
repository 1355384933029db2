// Far statics parked out of the library's world. A long level is mostly floor, walls and triggers
// (standing, or riding sleeping bodies) far from anything that moves; kept in the world, each of
// them is walked by every step's bounds update and island pass and by every ray and sphere cast.
// Every few steps the statics beyond the reach of all bodies with mass (and beyond the bounds of
// moving kinematic bodies and riders) leave the world, and those within it come back, before the
// step sees them. A body travels a few units between passes (at 100 units a second, 40), well
// within its reach; one put somewhere far brings a pass at once. Touches of what is parked are
// those of sleeping pairs, kept as they were (see KeepSleepingTouches). A query whose region lies
// within the reach of a body as the last pass found it meets nothing parked (the pass kept all
// there); any other brings back the statics parked in its region first, so that every query
// answers as if none were parked.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsWorldInternal.h"

namespace rb {

namespace {
// Around a body with mass the statics within this distance stay in the world.
constexpr float kParkReach = 60.0f;
constexpr int kParkEvery = 20;  // steps between passes
// Around debris, which meets only what it falls on.
constexpr float kDebrisReach = 20.0f;
// Around a moving kinematic body or rider (which meets only triggers and bodies): its bounds
// grown by this.
constexpr float kKinematicReach = 8.0f;

float SqrDistanceToBox(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace

// Standalone statics, and the triggers riding bodies while they sleep (a moving rider is
// brought back by its move, see WriteBack).
bool PhysicsWorld::Parkable(const Collider* c) {
    return c && c->m_object && (!c->m_attached || c->m_parked || !c->m_object->isActive());
}

void PhysicsWorld::Park(Collider& c) {
    const btBroadphaseProxy* p = c.m_object->getBroadphaseHandle();
    if (!p) return;
    c.m_parkedMin = FromBt(p->m_aabbMin);
    c.m_parkedMax = FromBt(p->m_aabbMax);
    m_bullet->world.removeCollisionObject(c.m_object);
    c.m_parked = true;
    ++m_parkedCount;
}

void PhysicsWorld::Unpark(Collider& c) {
    if (!c.m_parked) return;
    c.m_parked = false;
    --m_parkedCount;
    if (!c.m_object) return;
    if (c.m_attached)
        m_bullet->world.addCollisionObject(c.m_object, kGroupBody, kMaskBody);
    else
        m_bullet->world.addCollisionObject(c.m_object, kGroupStatic, kMaskStatic);
}

void PhysicsWorld::Park(Rigidbody& body) {
    btRigidBody* b = body.m_body;
    const btBroadphaseProxy* p = b->getBroadphaseHandle();
    body.m_parkedMin = FromBt(p->m_aabbMin);
    body.m_parkedMax = FromBt(p->m_aabbMax);
    m_bullet->world.removeRigidBody(b);
    body.m_parked = true;
    ++m_parkedCount;
}

void PhysicsWorld::Unpark(Rigidbody& body) {
    if (!body.m_parked) return;
    ForgetParked(body);
    const Filter f = FilterOf(body);
    m_bullet->world.addRigidBody(body.m_body, f.group, f.mask);
    body.m_body->setGravity(btVector3(0, 0, 0));  // gravity is ours (IntegrateVelocity)
}

void PhysicsWorld::ForgetParked(Rigidbody& body) {
    if (!body.m_parked) return;
    body.m_parked = false;
    --m_parkedCount;
}

void PhysicsWorld::ParkFarStatics() {
    if (m_parkIn-- > 0) return;
    m_parkIn = kParkEvery - 1;
    m_reaches.clear();
    bool anyMass = false;
    // A reach inside one already taken adds nothing (a wall's fragments beside the ball).
    const auto take = [this](Vector3 center, float radius, bool covers) {
        for (const Reach& r : m_reaches)
            if ((r.center - center).Magnitude() + radius <= r.radius) return;
        m_reaches.push_back({center, radius, covers});
    };
    const auto around = [&take](const btBroadphaseProxy& p) {
        const Vector3 lo = FromBt(p.m_aabbMin), hi = FromBt(p.m_aabbMax);
        take((lo + hi) * 0.5f, (hi - lo).Magnitude() * 0.5f + kKinematicReach, false);
    };
    // Bodies with mass first, debris after them: its reach is mostly within theirs.
    for (const bool debris : {false, true})
        for (const Rigidbody* body : m_bodies) {
            const btRigidBody* b = body->m_body;
            const btBroadphaseProxy* p = b ? b->getBroadphaseHandle() : nullptr;
            if (!p || body->m_isDebris != debris) continue;
            if (!body->m_isKinematic) {
                take(FromBt(b->getWorldTransform().getOrigin()), debris ? kDebrisReach : kParkReach, !debris);
                anyMass = true;
            } else if (b->isActive() && !debris) {
                around(*p);
            }
        }
    for (const Collider* c : m_riders)
        if (const btBroadphaseProxy* p =
                c && c->m_object->isActive() ? c->m_object->getBroadphaseHandle() : nullptr)
            around(*p);
    // Nothing with mass: nothing to keep the world small around.
    const auto near = [this, anyMass](const Vector3& lo, const Vector3& hi) {
        if (!anyMass) return true;
        for (const Reach& r : m_reaches)
            if (SqrDistanceToBox(r.center, lo, hi) <= r.radius * r.radius) return true;
        return false;
    };
    for (Collider* c : m_colliders) {
        if (!Parkable(c)) continue;
        if (c->m_parked) {
            if (near(c->m_parkedMin, c->m_parkedMax)) Unpark(*c);
        } else if (const btBroadphaseProxy* p = c->m_object->getBroadphaseHandle();
                   p && !near(FromBt(p->m_aabbMin), FromBt(p->m_aabbMax))) {
            Park(*c);
        }
    }
    // Sleeping kinematic bodies too (a level's standing teammates and defenders): one moved or
    // woken comes back as it is placed (PlaceBody, ApplyMoveTargets) or rebuilt.
    for (Rigidbody* body : m_bodies) {
        if (!body || !body->m_body || !body->m_isKinematic) continue;
        if (body->m_parked) {
            if (near(body->m_parkedMin, body->m_parkedMax)) Unpark(*body);
        } else if (const btBroadphaseProxy* p = body->m_body->getBroadphaseHandle();
                   p && !body->m_body->isActive() && !m_bullet->world.Listed(*body->m_body) &&
                   !near(FromBt(p->m_aabbMin), FromBt(p->m_aabbMax))) {
            Park(*body);
        }
    }
}

bool PhysicsWorld::KeptAround(const btVector3& lo, const btVector3& hi) const {
    if (m_parkedCount == 0) return true;
    const Vector3 a = FromBt(lo), b = FromBt(hi);
    for (const Reach& r : m_reaches) {
        if (!r.covers) continue;
        // The box's farthest corner from the body.
        const Vector3 far{std::max(std::abs(a.x - r.center.x), std::abs(b.x - r.center.x)),
                          std::max(std::abs(a.y - r.center.y), std::abs(b.y - r.center.y)),
                          std::max(std::abs(a.z - r.center.z), std::abs(b.z - r.center.z))};
        if (far.SqrMagnitude() <= r.radius * r.radius) return true;
    }
    return false;
}

bool PhysicsWorld::UnparkWithin(const btVector3& lo, const btVector3& hi) const {
    if (KeptAround(lo, hi)) return false;
    auto* self = const_cast<PhysicsWorld*>(this);
    const Vector3 a = FromBt(lo), b = FromBt(hi);
    const auto meets = [&a, &b](const Vector3& min, const Vector3& max) {
        return !(max.x < a.x || min.x > b.x || max.y < a.y || min.y > b.y || max.z < a.z || min.z > b.z);
    };
    for (Collider* c : self->m_colliders)
        if (c && c->m_parked && meets(c->m_parkedMin, c->m_parkedMax)) self->Unpark(*c);
    for (Rigidbody* body : self->m_bodies)
        if (body && body->m_parked && meets(body->m_parkedMin, body->m_parkedMax)) self->Unpark(*body);
    return true;
}

}  // namespace rb
