// The world's setup, its layer matrix and its step: what game code wrote goes into Bullet (SyncIn),
// Bullet advances, poses come back to the transforms (WriteBack), with bodies held at the world's
// bound, then the contacts are gathered and delivered. Membership lives in PhysicsMembership.cpp,
// contact events in PhysicsContacts.cpp, queries in PhysicsQueries.cpp and their shape tests in
// CastGeometry.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/WorldBounds.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace rb {

namespace {

bool SameScale(Vector3 a, Vector3 b) {
    return a == b;
}

// A body beyond the world's bound is held at it (the physics library's broadphase breaks on boxes
// that far out), with a log line; true when it was.
bool HoldWithinWorld(Rigidbody& body, btTransform& pose, const char* how) {
    const Vector3 asked = FromBt(pose.getOrigin());
    if (WithinWorld(asked)) return false;
    const Vector3 held{std::clamp(asked.x, -kWorldReach, kWorldReach),
                       std::clamp(asked.y, -kWorldReach, kWorldReach),
                       std::clamp(asked.z, -kWorldReach, kWorldReach)};
    pose.setOrigin(ToBt(std::isnan(held.x + held.y + held.z) ? Vector3{} : held));
    if (body.hasWorld())
        body.world().Log("Rigidbody on '" + body.gameObject().name + "': " + how + " " +
                         DescribeVector(asked) + ", beyond the bound of the world; held at " +
                         DescribeVector(FromBt(pose.getOrigin())));
    return true;
}

// Clears hasChanged below a body, leaving children that carry their own body to be synced.
void ClearChanged(Transform& t, bool root) {
    if (!root && t.gameObject().GetComponent<Rigidbody>()) return;
    t.hasChanged = false;
    for (Transform* c : t.children()) ClearChanged(*c, false);
}

// Clears hasChanged below a body the step moved, nested bodies included (what the move marked).
void ClearMoved(Transform& t) {
    t.hasChanged = false;
    for (Transform* c : t.children()) ClearMoved(*c);
}

}  // namespace

// ---------------------------------------------------------------- setup

namespace {
// The pool is Bullet's allocator from the program's start; this only makes sure of it.
std::unique_ptr<BulletState> MakeBulletState(PhysicsWorld& owner) {
    PhysicsBlockPool::Install();
    return std::make_unique<BulletState>(owner);
}
}  // namespace

PhysicsWorld::PhysicsWorld() : m_bullet(MakeBulletState(*this)) {
    m_layerCollides.fill(~0u);
    m_touches.reserve(256);
    m_previousTouches.reserve(256);
    m_kept.reserve(256);
    m_merged.reserve(256);
    m_points.reserve(1024);
    m_events.reserve(256);
    m_scratch.reserve(1024);
    m_runs.reserve(256);
    m_collision.contacts.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    FinishUnload();
    // Components outliving the world (they normally go first) just forget it.
    for (std::size_t i = m_colliders.size(); i-- > 0;)
        if (m_colliders[i]) RemoveCollider(*m_colliders[i]);
    for (std::size_t i = m_bodies.size(); i-- > 0;)
        if (m_bodies[i]) RemoveBody(*m_bodies[i]);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return;
    const std::uint32_t before = m_layerCollides[static_cast<std::size_t>(a)];
    auto set = [this, ignore](int x, int y) {
        auto& row = m_layerCollides[static_cast<std::size_t>(x)];
        row = ignore ? row & ~(1u << y) : row | (1u << y);
    };
    set(a, b);
    set(b, a);
    if (before != m_layerCollides[static_cast<std::size_t>(a)]) m_matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
    return !LayersCollide(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return true;
    return (m_layerCollides[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

std::size_t PhysicsWorld::simulatedObjectCount() const {
    return static_cast<std::size_t>(m_bullet->world.getNumCollisionObjects());
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep(World&, float step) {
    if (step <= 0) return;
    FinishUnload();
    CompactLists();
    SyncIn(step);
    ParkFarStatics();
    m_bullet->world.stepSimulation(step, 0, step);
    if (m_rebalance > 0 && --m_rebalance == 0) m_bullet->broadphase.optimize();
    m_joinedSinceStep = 0;
    WriteBack(step);
    GatherTouches();
    DeliverEvents();
}

void PhysicsWorld::SyncIn(float step) {
    RefreshAttachments();
    ApplyMatrixChange();
    SyncColliders();
    for (Rigidbody* b : m_bodies)
        if (b->m_shapeDirty) RebuildBody(*b);
    const btVector3 g = ToBt(m_gravity);
    for (Rigidbody* body : m_bodies) {
        // Written by game code at or below it: what was written is taken now, and cleared. A
        // body nobody wrote has nothing to clear (a write marks the transforms below it too).
        const bool written = body->transform().hasChanged || body->m_childMoved || body->m_subtreeWritten;
        PlaceBody(*body);
        ApplyMoveTargets(*body);
        IntegrateVelocity(*body, g, step);
        // Standalone colliders were cleared as they were synced; the others sit in a body's
        // compound. Nested bodies are left for their own turn.
        if (!written) continue;
        ClearChanged(body->transform(), true);
        body->m_subtreeWritten = false;
    }
}

// A changed matrix also parts pairs that already touch: their contact data goes.
void PhysicsWorld::ApplyMatrixChange() {
    if (!m_matrixChanged) return;
    m_matrixChanged = false;
    struct Cleaner final : btOverlapCallback {
        BulletState* s;
        bool processOverlap(btBroadphasePair& pair) override {
            auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (pair.m_algorithm && !s->PairAllowed(a, b)) {
                pair.m_algorithm->~btCollisionAlgorithm();
                s->dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return false;
        }
    } cleaner;
    cleaner.s = m_bullet.get();
    m_bullet->broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&cleaner,
                                                                               &m_bullet->dispatcher);
    WakeAll();
}

void PhysicsWorld::TransformChanged(Transform& t) {
    m_movedTransforms.emplace_back(&t.gameObject());
}

void PhysicsWorld::ColliderEdited(Collider& c) {
    m_editedColliders.push_back(&c);
}

// The colliders written to or moved since the last step, in registration order: edited ones are
// rebuilt, moved standalone ones follow their transform.
void PhysicsWorld::SyncColliders() {
    if (m_editedColliders.empty() && m_movedTransforms.empty()) return;
    m_syncing.clear();
    for (Collider* c : m_editedColliders) {
        c->m_edited = false;
        m_syncing.push_back(c);
    }
    m_editedColliders.clear();
    for (const Ref<GameObject>& moved : m_movedTransforms) {
        const GameObject* o = moved.Get();
        if (!o || !o->transform().hasChanged) continue;
        const Transform* t = &o->transform();
        for (const auto& comp : t->gameObject().components())
            if (auto* c = TypeCast<Collider>(comp.get()); c && c->m_physics == this) m_syncing.push_back(c);
    }
    m_movedTransforms.clear();
    std::sort(m_syncing.begin(), m_syncing.end(),
              [](const Collider* a, const Collider* b) { return a->m_index < b->m_index; });
    m_syncing.erase(std::unique(m_syncing.begin(), m_syncing.end()), m_syncing.end());
    for (Collider* c : m_syncing) {
        if (c->m_parked && MoveParked(*c)) continue;
        Unpark(*c);  // changed otherwise: synced in the world; the next pass may park it again
        SyncCollider(*c);
        if (c->m_attached) c->m_attached->m_subtreeWritten = true;  // cleared with its body
    }
}

// A parked static that only moved (a far prop turning its collider) follows its transform out of
// the world: nothing else meets it there.
bool PhysicsWorld::MoveParked(Collider& c) {
    Transform& t = *c.m_transform;
    if (!t.hasChanged || !c.m_shape || c.m_attached || !(GeometryOf(c) == c.m_applied) ||
        !SameScale(AbsScale(t), c.m_appliedScale) || FindBody(c))
        return false;
    const btTransform pose = ColliderPose(c);
    btVector3 lo, hi;
    c.m_shape->getAabb(pose, lo, hi);
    if (!WithinWorld(FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f))) return false;
    c.m_object->setWorldTransform(pose);
    c.m_object->setInterpolationWorldTransform(pose);
    c.m_parkedMin = FromBt(lo);
    c.m_parkedMax = FromBt(hi);
    t.hasChanged = false;
    return true;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    Transform& t = *c.m_transform;
    bool moved = t.hasChanged;
    // Sleeping bodies resting on a static collider that moved or changed must notice it.
    Bounds around;
    if (!c.m_attached) around.Add(c.m_object);
    bool rebuilt = false;
    // A moved collider may have been re-parented onto or off a body.
    Rigidbody* want = moved ? FindBody(c) : c.m_attached;
    if (want != c.m_attached || !(GeometryOf(c) == c.m_applied) ||
        (moved && !SameScale(AbsScale(t), c.m_appliedScale))) {
        DetachCollider(c);
        AttachCollider(c, want);
        rebuilt = true;
    } else if (moved && !c.m_object && c.m_attached && &t != &c.m_attached->transform()) {
        c.m_attached->m_childMoved = true;  // its place in the compound is updated with the body
    }
    if (!rebuilt && !c.m_shape && (moved || !(GeometryOf(c) == c.m_applied))) {
        AttachCollider(c, want);  // refused when it lay beyond the bound: taken if it is back inside
        rebuilt = true;
    }
    if (moved && c.m_object && !ShapeWithinWorld(c)) {
        DetachCollider(c);
        moved = false;
    }
    if (!c.m_shape) t.hasChanged = false;  // left out: the next move is noticed again
    if (moved && c.m_object) {
        const btTransform pose = ColliderPose(c);
        c.m_object->setWorldTransform(pose);
        if (!c.m_attached) c.m_object->setInterpolationWorldTransform(pose);
        m_bullet->world.updateSingleAabb(c.m_object);
        if (c.m_attached) c.m_object->activate(true);  // a rider moved: it wakes
        t.hasChanged = false;
    }
    if (!moved && !rebuilt) return;
    if (!c.m_attached) around.Add(c.m_object);
    WakeAround(around);
}

// Game code wrote the body's transform (or an ancestor's), or a solid child moved: the body and
// its compound go there.
void PhysicsWorld::PlaceBody(Rigidbody& body) {
    btRigidBody& b = *body.m_body;
    Transform& t = body.transform();
    if (!t.hasChanged && !body.m_childMoved) return;
    Unpark(body);  // moved: back among what the step sees
    btTransform pose = PoseOf(t);
    if (t.hasChanged) HoldWithinWorld(body, pose, "placed at");
    if (t.hasChanged && !(pose.getOrigin() == b.getWorldTransform().getOrigin() &&
                          pose.getRotation() == b.getWorldTransform().getRotation())) {
        // Put far away (a respawn): what is parked there comes back before the step.
        if (!body.m_isKinematic && (pose.getOrigin() - b.getWorldTransform().getOrigin()).length2() > 25.0f)
            m_parkIn = 0;
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        b.activate(true);
        body.m_kinematicAtRest = false;  // placed: its velocity is taken afresh
    }
    body.m_childMoved = false;
    if (!body.m_compound) return;
    const btTransform inv = pose.inverse();
    for (Collider* c : body.m_childColliders) {
        if (&c->transform() == &t) continue;
        const btTransform local = inv * ColliderPose(*c);
        const btTransform& old = body.m_compound->getChildTransform(c->m_childIndex);
        if ((local.getOrigin() - old.getOrigin()).length2() > 1e-12f ||
            (local.getRotation() - old.getRotation()).length2() > 1e-12f) {
            body.m_compound->updateChildTransform(c->m_childIndex, local, false);
            body.m_compound->recalculateLocalAabb();
        }
    }
}

void PhysicsWorld::ApplyMoveTargets(Rigidbody& body) {
    if (!body.m_hasMoveTarget && !body.m_hasRotationTarget) return;
    Unpark(body);
    btRigidBody& b = *body.m_body;
    btTransform target = b.getWorldTransform();
    if (body.m_hasMoveTarget) target.setOrigin(ToBt(body.m_moveTarget));
    if (body.m_hasRotationTarget) target.setRotation(ToBt(body.m_rotationTarget));
    b.setWorldTransform(target);
    body.m_kinematicAtRest = false;
    // A kinematic body sweeps to its target (Bullet derives its velocity from the move); a dynamic
    // one is placed there.
    if (!body.m_isKinematic) b.setInterpolationWorldTransform(target);
    b.activate(true);
}

namespace {
constexpr float kDebrisSleepsSooner = 7.0f;

// A dynamic body whose rotation is frozen whole keeps the rotation it entered the step with.
bool FreezesRotation(const Rigidbody& body) {
    return !body.isKinematic() && (body.constraints() & RigidbodyConstraints::FreezeRotation) ==
                                      RigidbodyConstraints::FreezeRotation;
}
}  // namespace

// Gravity, forces and drag for the step; then what the contacts and frozen axes need.
void PhysicsWorld::IntegrateVelocity(Rigidbody& body, const btVector3& g, float step) {
    btRigidBody& b = *body.m_body;
    if (!body.m_isKinematic && b.isActive()) {
        const btVector3 factor = b.getLinearFactor();
        btVector3 a = body.m_useGravity ? g : btVector3(0, 0, 0);
        a += ToBt(body.m_force) / static_cast<float>(body.m_mass);
        btVector3 v = (b.getLinearVelocity() + a * step) / (1.0f + body.m_drag * step);
        b.setLinearVelocity(v * factor);
        b.setAngularVelocity(b.getAngularVelocity() / (1.0f + body.m_angularDrag * step));
        // Debris slow since the last step counts its stillness eight times as fast: a landed
        // fragment sleeps a quarter second after it stops instead of paying contacts for two.
        if (body.m_isDebris && b.getDeactivationTime() > 0)
            b.setDeactivationTime(b.getDeactivationTime() + kDebrisSleepsSooner * step);
    }
    body.m_force = Vector3{};
    body.m_stepVelocity = FromBt(b.getLinearVelocity());  // for contacts: the speed they met at
    body.m_frozenPosition = FromBt(b.getWorldTransform().getOrigin());
    if (FreezesRotation(body)) body.m_frozenRotation = FromBt(b.getWorldTransform().getRotation());
}

// A kinematic body joined again once kinematic is not in the library's list of moving bodies
// (that list keeps the bodies with mass), so the library never lets it sleep: it sleeps here as
// the library would, once its velocities from its moves stayed below the thresholds for the
// sleeping time. One out of the library's world (no collider) meets nothing: it sleeps as soon
// as it stands still, so that the steps pass it by until it is moved again.
void PhysicsWorld::KinematicStillness(btRigidBody& b, float step) {
    if (!b.isActive() || m_bullet->world.Listed(b)) return;
    const float lin = b.getLinearSleepingThreshold(), ang = b.getAngularSleepingThreshold();
    if (b.getLinearVelocity().length2() >= lin * lin || b.getAngularVelocity().length2() >= ang * ang) {
        b.setDeactivationTime(0);
        return;
    }
    if (!b.getBroadphaseHandle()) {
        if (b.getLinearVelocity().isZero() && b.getAngularVelocity().isZero())
            b.setActivationState(ISLAND_SLEEPING);
        return;
    }
    const float still = b.getDeactivationTime() + step;
    if (still > gDeactivationTime)
        b.setActivationState(ISLAND_SLEEPING);
    else
        b.setDeactivationTime(still);
}

void PhysicsWorld::WriteBack(float step) {
    for (Rigidbody* body : m_bodies) {
        btRigidBody& b = *body->m_body;
        const bool moved =
            body->m_isKinematic ? (body->m_hasMoveTarget || body->m_hasRotationTarget) : b.isActive();
        body->m_hasMoveTarget = body->m_hasRotationTarget = false;
        if (body->m_isKinematic) KinematicStillness(b, step);
        if (!moved) continue;
        btTransform pose = b.getWorldTransform();
        if (!body->m_isKinematic && body->m_constraints != RigidbodyConstraints::None) {
            // Frozen coordinates stay exactly where they were.
            btVector3 p = pose.getOrigin();
            const btVector3 p0 = ToBt(body->m_frozenPosition);
            if (HasAny(body->m_constraints, RigidbodyConstraints::FreezePositionX)) p.setX(p0.x());
            if (HasAny(body->m_constraints, RigidbodyConstraints::FreezePositionY)) p.setY(p0.y());
            if (HasAny(body->m_constraints, RigidbodyConstraints::FreezePositionZ)) p.setZ(p0.z());
            pose.setOrigin(p);
            if (FreezesRotation(*body)) pose.setRotation(ToBt(body->m_frozenRotation));
            b.setWorldTransform(pose);
        }
        if (HoldWithinWorld(*body, pose, "carried to")) {
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.setLinearVelocity(btVector3(0, 0, 0));
        }
        body->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        m_writtenBack.push_back(body);
    }
    // Triggers riding on bodies follow them for the next step. One that stood still for the
    // library's sleeping time sleeps like a still body (a pair of sleepers is not tested, and
    // keeps its touch); moving wakes it.
    for (Collider* c : m_riders) {
        if (!c) continue;
        btCollisionObject& o = *c->m_object;
        if (c->m_transform->hasChanged) {
            Unpark(*c);  // moving with its body: back among what the step sees
            o.setWorldTransform(ColliderPose(*c));
            m_bullet->world.updateSingleAabb(&o);
            o.activate(true);
        } else if (o.isActive()) {
            const float still = o.getDeactivationTime() + step;
            if (still > gDeactivationTime)
                o.setActivationState(ISLAND_SLEEPING);
            else
                o.setDeactivationTime(still);
        }
    }
    for (Rigidbody* body : m_writtenBack) ClearMoved(body->transform());
    m_writtenBack.clear();
}

}  // namespace rb
