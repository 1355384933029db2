// Ray casts, sphere casts and sphere overlaps: the broadphase walks (nearer nodes first, the
// walk cut short by the nearest hit so far), the filter by layer, trigger and ignored body, and
// the hit filled in. The shape tests themselves are in CastGeometry.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/CastGeometry.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace rb {

namespace {

// Infinite casts are clamped: Bullet needs an end point.
constexpr float kMaxCastDistance = 100000.0f;
// How near a collider counts as touching an overlap sphere: the distance at which Bullet keeps
// contact points for a pair, so that a sensor meets what a solid contact would.
constexpr float kOverlapContactDistance = 0.02f;

bool Accepts(const Collider* c, LayerMask mask, bool triggers, const Rigidbody* ignore) {
    if (!c) return false;
    if (!mask.Contains(c->gameObject().layer)) return false;
    if (c->isTrigger && !triggers) return false;
    if (ignore && c->attachedRigidbody() == ignore) return false;
    return true;
}

}  // namespace

// A body is skipped before the narrow phase when none of its colliders could be a hit.
bool BulletState::BodyMayHit(const btCollisionObject* o, LayerMask mask, bool triggers,
                             const Rigidbody* ignore) {
    const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
    if (body == ignore) return false;
    for (const Collider* c : body->m_childColliders)
        if (Accepts(c, mask, triggers, ignore)) return true;
    return false;
}

namespace {
// The shapes of a broadphase object that a query may hit, each with the collider it stands for:
// objects are filtered by layer, trigger and ignored body before any shape is tested.
template <class Fn>
void ForEachQueryShape(const btCollisionObject* o, LayerMask mask, bool triggers, const Rigidbody* ignore,
                       Fn&& fn) {
    const btCollisionShape& shape = *o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (o->getUserIndex() == kColliderObject) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (Accepts(c, mask, triggers, ignore)) fn(c, pose, shape);
        return;
    }
    if (o->getUserIndex() != kBodyObject || !BulletState::BodyMayHit(o, mask, triggers, ignore)) return;
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (Collider* c = BulletState::ColliderOf(o, i); Accepts(c, mask, triggers, ignore))
                fn(c, pose * compound.getChildTransform(i), *compound.getChildShape(i));
    } else if (Collider* c = BulletState::ColliderOf(o, -1); Accepts(c, mask, triggers, ignore)) {
        fn(c, pose, shape);
    }
}

// A cast's segment from + d*t as the node walk tests it: the inverse of d, with a huge number
// for an axis it does not move along (so no test divides by zero or makes a NaN), and its start
// moved by the growth of the node bounds (a swept sphere's radius) towards either side.
struct CastSegment {
    CastSegment(const btVector3& from, const btVector3& d, float g)
        : belowLow(from + btVector3(g, g, g)), belowHigh(from - btVector3(g, g, g)) {
        for (int i = 0; i < 3; ++i) inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    }
    btVector3 belowLow, belowHigh, inverse;
};

// Where the segment enters a node's bounds below `best`: the slabs of the three axes, without
// branches (this runs for every node a cast passes).
inline bool EnterNode(const btDbvtNode* node, const CastSegment& s, float best, float& enter) {
    const btVector3& lo = node->volume.Mins();
    const btVector3& hi = node->volume.Maxs();
    float tmin = 0, tmax = best;
    for (int i = 0; i < 3; ++i) {
        const float t0 = (lo[i] - s.belowLow[i]) * s.inverse[i], t1 = (hi[i] - s.belowHigh[i]) * s.inverse[i];
        tmin = std::max(tmin, std::min(t0, t1));
        tmax = std::min(tmax, std::max(t0, t1));
    }
    enter = tmin;
    return tmin <= tmax && tmin < best;
}

// The broadphase objects whose bounds, grown by `grow`, the segment from + d*t meets below `best`,
// nearer first. `best` is the caller's nearest hit so far: as it shrinks, whatever lies beyond it
// is left unvisited (Bullet's own walk follows the whole segment). The stack is kept between
// queries.
template <class Fn>
void WalkSegment(BulletState& s, const btVector3& from, const btVector3& d, float grow, const float& best,
                 Fn&& visit) {
    const CastSegment segment(from, d, grow);
    for (const btDbvt& tree : s.broadphase.m_sets) {
        if (!tree.m_root) continue;
        s.castStack.clear();
        s.castStack.push_back({tree.m_root, 0.0f});  // the root's bounds go untested: only children are
        while (!s.castStack.empty()) {
            const BulletState::CastNode top = s.castStack.back();
            s.castStack.pop_back();
            if (!(top.enter < best)) continue;  // a nearer hit was found since it was pushed
            if (top.node->isleaf()) {
                visit(static_cast<const btCollisionObject*>(
                    static_cast<const btBroadphaseProxy*>(top.node->data)->m_clientObject));
                continue;
            }
            BulletState::CastNode child[2];
            bool in[2];
            for (int k = 0; k < 2; ++k) {
                child[k].node = top.node->childs[k];
                in[k] = EnterNode(child[k].node, segment, best, child[k].enter);
            }
            // The nearer child goes on top.
            const int nearer = in[0] && in[1] && child[0].enter < child[1].enter ? 0 : 1;
            if (in[1 - nearer]) s.castStack.push_back(child[1 - nearer]);
            if (in[nearer]) s.castStack.push_back(child[nearer]);
        }
    }
}

// The candidates of an overlap query: the broadphase leaves whose bounds meet the sphere's.
struct OverlapWalk final : btDbvt::ICollide {
    explicit OverlapWalk(std::vector<const btCollisionObject*>& o) : objects(o) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    std::vector<const btCollisionObject*>& objects;
};

// The library's narrow phase, for an object with a shape that has no exact test above.
struct OverlapFallback final : btCollisionWorld::ContactResultCallback {
    OverlapFallback(LayerMask m, bool t, std::vector<Collider*>& o) : mask(m), triggers(t), out(o) {}
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // One side is the probe; the other names the collider.
        const bool firstIsProbe = w0->getCollisionObject()->getUserIndex() == 0;
        const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
        Collider* c = BulletState::ColliderOf(w->getCollisionObject(), firstIsProbe ? i1 : i0);
        if (Accepts(c, mask, triggers, nullptr) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
        return 0;
    }
    LayerMask mask;
    bool triggers;
    std::vector<Collider*>& out;
};

// The nearest hit of a cast so far; `reach` is how far along the cast it lies (the whole cast
// until one is found).
struct CastHit {
    Collider* collider = nullptr;
    float reach = 1.0f;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    void Take(Collider* c, float at, const btVector3& n, const btVector3& p = btVector3(0, 0, 0)) {
        collider = c;
        reach = at;
        normal = n;
        point = p;
    }
};

// The box around a cast's segment from `from` to `end`, grown by `grow` (a swept radius).
struct SegmentBox {
    SegmentBox(const btVector3& from, const btVector3& end, float grow) : lo(from), hi(from) {
        lo.setMin(end);
        hi.setMax(end);
        lo -= btVector3(grow, grow, grow);
        hi += btVector3(grow, grow, grow);
    }
    btVector3 lo, hi;
};

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c ? c->attachedRigidbody() : nullptr;
}
}  // namespace

void PhysicsWorld::FlushStructure() const {
    auto* self = const_cast<PhysicsWorld*>(this);
    self->RefreshAttachments();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                           RaycastHit& hit, bool queryTriggers, const Rigidbody* ignore) const {
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    FlushStructure();
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    const btVector3 d = to - from;
    CastHit best;  // reach: a fraction of d
    const auto cast = [&] {
        best = CastHit{};
        WalkSegment(*m_bullet, from, d, 0.0f, best.reach, [&](const btCollisionObject* o) {
            ForEachQueryShape(o, layerMask, queryTriggers, ignore,
                              [&](Collider* c, const btTransform& pose, const btCollisionShape& shape) {
                                  float f = 0;
                                  btVector3 n;
                                  if (RayShape(from, d, pose, shape, *o, best.reach, f, n))
                                      best.Take(c, f, n);
                              });
        });
    };
    cast();
    // Only the stretch up to the hit was looked at: statics parked on it come back, and it is cast
    // again.
    if (const SegmentBox box(from, from + d * best.reach, 0.0f); UnparkWithin(box.lo, box.hi)) cast();
    if (!best.collider) return false;
    btVector3 point;
    point.setInterpolate3(from, to, best.reach);
    FillHit(hit, best.collider, point, best.normal, best.reach * dist);
    return true;
}

bool PhysicsWorld::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                              bool queryTriggers, const Rigidbody* ignore) const {
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    FlushStructure();
    const float dist = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = ToBt(origin), d = ToBt(dir * dist);
    float reach = 1.0f;  // a fraction of d; 0 once something is met, which ends the walk
    const auto cast = [&] {
        WalkSegment(*m_bullet, from, d, 0.0f, reach, [&](const btCollisionObject* o) {
            ForEachQueryShape(o, layerMask, queryTriggers, ignore,
                              [&](Collider*, const btTransform& pose, const btCollisionShape& shape) {
                                  float f = 0;
                                  btVector3 n;
                                  if (reach > 0 && RayShape(from, d, pose, shape, *o, reach, f, n)) reach = 0;
                              });
        });
    };
    cast();
    if (reach == 0) return true;
    if (const SegmentBox box(from, from + d, 0.0f); UnparkWithin(box.lo, box.hi)) cast();
    return reach == 0;
}

bool PhysicsWorld::EveryRayMeets(std::span<const Vector3> origins, Vector3 direction, float maxDistance,
                                 LayerMask layerMask, bool queryTriggers) const {
    const Vector3 dir = direction.Normalized();
    if (origins.empty()) return true;
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    FlushStructure();
    BulletState& s = *m_bullet;
    const btVector3 d = ToBt(dir * std::min(maxDistance, kMaxCastDistance));
    btVector3 lo = ToBt(origins[0]), hi = lo;
    for (const Vector3& o : origins) {
        const btVector3 from = ToBt(o), to = from + d;
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    UnparkWithin(lo, hi);
    // Every collider a ray can meet has bounds that meet the box around them all.
    s.candidates.clear();
    OverlapWalk walk(s.candidates);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : s.broadphase.m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, bounds, s.walkStack, walk);
    for (const Vector3& o : origins) {
        const btVector3 from = ToBt(o);
        bool met = false;
        for (const btCollisionObject* c : s.candidates) {
            ForEachQueryShape(c, layerMask, queryTriggers, nullptr,
                              [&](Collider*, const btTransform& pose, const btCollisionShape& shape) {
                                  float f = 0;
                                  btVector3 n;
                                  met = met || RayShape(from, d, pose, shape, *c, 1.0f, f, n);
                              });
            if (met) break;
        }
        if (!met) return false;
    }
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              LayerMask layerMask, RaycastHit& hit, bool queryTriggers,
                              const Rigidbody* ignore) const {
    if (radius <= 0.0f) return Raycast(origin, direction, maxDistance, layerMask, hit, queryTriggers, ignore);
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    FlushStructure();
    const btVector3 from = ToBt(origin), d = ToBt(dir);
    CastHit best;
    const auto cast = [&] {
        best = CastHit{};
        best.reach = std::min(maxDistance, kMaxCastDistance);  // a distance along d
        WalkSegment(*m_bullet, from, d, radius, best.reach, [&](const btCollisionObject* o) {
            ForEachQueryShape(o, layerMask, queryTriggers, ignore,
                              [&](Collider* c, const btTransform& pose, const btCollisionShape& shape) {
                                  float at = 0;
                                  btVector3 n, p;
                                  if (SweepShape(from, d, radius, pose, shape, *o, best.reach, at, n, p))
                                      best.Take(c, at, n, p);
                              });
        });
    };
    cast();
    if (const SegmentBox box(from, from + d * best.reach, radius); UnparkWithin(box.lo, box.hi)) cast();
    if (!best.collider) return false;
    FillHit(hit, best.collider, best.point, best.normal, best.reach);
    return true;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask layerMask,
                                 std::vector<Collider*>& out, bool queryTriggers) const {
    out.clear();
    if (!(radius > 0.0f)) return;
    FlushStructure();
    BulletState& s = *m_bullet;
    const btVector3 c = ToBt(center);
    const float reachRadius = radius + kOverlapContactDistance;
    const btVector3 reach(reachRadius, reachRadius, reachRadius);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(c - reach, c + reach);
    UnparkWithin(c - reach, c + reach);
    s.candidates.clear();
    OverlapWalk walk(s.candidates);
    for (const btDbvt& tree : s.broadphase.m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, bounds, s.walkStack, walk);
    bool probePlaced = false;
    for (const btCollisionObject* o : s.candidates) {
        // Once a shape has no exact test, the library's test takes the whole object.
        bool known = true;
        ForEachQueryShape(o, layerMask, queryTriggers, nullptr,
                          [&](Collider* hit, const btTransform& pose, const btCollisionShape& shape) {
                              if (known && SphereTouches(c, reachRadius, pose, shape, known) &&
                                  std::find(out.begin(), out.end(), hit) == out.end())
                                  out.push_back(hit);
                          });
        if (known) continue;
        if (!probePlaced) {
            s.probeSphere.setUnscaledRadius(radius);
            s.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
            probePlaced = true;
        }
        OverlapFallback cb(layerMask, queryTriggers, out);
        s.world.contactPairTest(&s.probe, const_cast<btCollisionObject*>(o), cb);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->m_id < b->m_id; });
}

}  // namespace rb
