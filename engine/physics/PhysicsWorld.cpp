#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/Capacity.h"
#include "engine/core/WorldBounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace rb {

namespace {

// Infinite casts are clamped: Bullet needs an end point.
constexpr float kMaxCastDistance = 100000.0f;
// How near a collider counts as touching an overlap sphere: the distance at which Bullet keeps
// contact points for a pair, so that a sensor meets what a solid contact would.
constexpr float kOverlapContactDistance = 0.02f;

// What a Bullet object stands for: a body's compound, or one standalone collider.
// A dead one has left the world in a scene unload and waits for the one pass that takes them all out.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2, kDeadObject = 3 };

// Broadphase groups: objects that move with a body meet everything; static ones meet only those.
constexpr int kGroupBody = 1 << 6;
constexpr int kGroupStatic = 1 << 7;

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

Vector3 AbsScale(const Transform& t) {
    const Vector3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool SameScale(Vector3 a, Vector3 b) {
    return a == b;
}

// The collider's authored geometry now; no virtual call, the walk is per collider per step.
Collider::Geometry GeometryOf(const Collider& c) {
    Collider::Geometry g;
    g.center = c.center;
    g.friction = c.friction;
    g.trigger = c.isTrigger;
    switch (c.shape()) {
        case Collider::Shape::Box:
            g.size = static_cast<const BoxCollider&>(c).size;
            break;
        case Collider::Shape::Sphere:
            g.radius = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Shape::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            g.radius = k.radius;
            g.height = k.height;
            g.direction = k.direction;
            break;
        }
    }
    return g;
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

}  // namespace

// The Bullet side, kept out of the public header.
struct BulletState {
    class Dispatcher final : public btCollisionDispatcher {
      public:
        Dispatcher(btCollisionConfiguration* config, const BulletState& state)
            : btCollisionDispatcher(config), m_state(state) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            // Two sleepers are Bullet's own no, and most pairs of a settled level: asked first.
            if (!a->isActive() && !b->isActive()) return false;
            return m_state.PairAllowed(a, b) && btCollisionDispatcher::needsCollision(a, b);
        }

      private:
        const BulletState& m_state;
    };

    // The solver keeps its working arrays between steps, growing them as a step needs more;
    // room made as bodies join (while a scene loads) keeps that growth out of play.
    class Solver final : public btSequentialImpulseConstraintSolver {
      public:
        void MakeRoom(std::size_t bodies) {
            const int n = static_cast<int>(bodies);
            ReserveAtLeast(m_tmpSolverBodyPool, n + 1);  // and the fixed body
            const int contacts = kContactsPerBody * n;
            ReserveAtLeast(m_tmpSolverContactConstraintPool, contacts);
            ReserveAtLeast(m_tmpSolverContactFrictionConstraintPool, contacts);
            ReserveAtLeast(m_orderTmpConstraintPool, contacts);
            ReserveAtLeast(m_orderFrictionConstraintPool, contacts);
        }

      private:
        // A step of play has met up to about 2.5 contact points a body.
        static constexpr int kContactsPerBody = 4;
    };

    // Bullet's step, with two of its passes left out where they would only repeat last step's
    // sums: what a body at rest computes there depends only on what it had, which is unchanged.
    class StepWorld final : public btDiscreteDynamicsWorld {
      public:
        StepWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                  btCollisionConfiguration* c, const PhysicsWorld& owner)
            : btDiscreteDynamicsWorld(d, b, s, c), m_owner(owner) {}

      protected:
        // A sleeping body's predicted pose comes from its pose and its zero velocity; both stay
        // as they are until it wakes, so it is taken once after it falls asleep.
        void predictUnconstraintMotion(btScalar step) override {
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody& b = *m_nonStaticRigidBodies[i];
                if (b.isStaticOrKinematicObject()) continue;
                if (Rigidbody* body = Ours(b)) {
                    if (!b.isActive() && body->m_restPredicted) continue;
                    body->m_restPredicted = !b.isActive();
                }
                b.applyDamping(step);
                b.predictIntegratedTransform(step, b.getInterpolationWorldTransform());
            }
        }

        // A kinematic body that stood still through its last save gets the same velocities from
        // the next one; only those moved (or touched) since are saved. Bodies are independent
        // here, so their order does not matter.
        void saveKinematicState(btScalar step) override {
            const bool sameStep = step == m_savedStep;
            m_savedStep = step;
            for (Rigidbody* body : m_owner.m_bodies) {
                btRigidBody* b = body->m_body;
                if (!b || b->getActivationState() == ISLAND_SLEEPING || !b->isKinematicObject()) continue;
                const bool still = Same(b->getInterpolationWorldTransform(), b->getWorldTransform());
                if (still && sameStep && body->m_kinematicAtRest &&
                    Same(b->getLinearVelocity(), b->getInterpolationLinearVelocity()) &&
                    Same(b->getAngularVelocity(), b->getInterpolationAngularVelocity()))
                    continue;
                b->saveKinematicState(step);
                body->m_kinematicAtRest = still;
            }
        }

      public:
        // The library finds a body in its list of moving bodies by searching it; each body keeps
        // its slot instead (in its second user index), and leaves it as the library's removal
        // would, the last one taking its place.
        using btDiscreteDynamicsWorld::addRigidBody;
        void addRigidBody(btRigidBody* body, int group, int mask) override {
            btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
            const int last = m_nonStaticRigidBodies.size() - 1;
            if (last >= 0 && m_nonStaticRigidBodies[last] == body) body->setUserIndex2(last);
        }
        void removeRigidBody(btRigidBody* body) override {
            const int i = body->getUserIndex2();
            body->setUserIndex2(-1);
            if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != body)
                return btDiscreteDynamicsWorld::removeRigidBody(body);
            const int last = m_nonStaticRigidBodies.size() - 1;
            m_nonStaticRigidBodies.swap(i, last);
            m_nonStaticRigidBodies[i]->setUserIndex2(i);
            m_nonStaticRigidBodies.pop_back();
            btCollisionWorld::removeCollisionObject(body);
        }
        // The dead bodies leave the list of moving bodies in one pass; the order of the others
        // does not matter to the step.
        void ForgetDeadBodies() {
            int out = 0;
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody* b = m_nonStaticRigidBodies[i];
                b->setUserIndex2(-1);
                if (b->getUserIndex() == kDeadObject) continue;
                b->setUserIndex2(out);
                m_nonStaticRigidBodies[out++] = b;
            }
            m_nonStaticRigidBodies.resize(out);
        }

      private:
        static Rigidbody* Ours(const btRigidBody& b) {
            return b.getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(b.getUserPointer()) : nullptr;
        }
        // Bit for bit: a zero's sign or padding that differs only costs a save.
        template <class T>
        static bool Same(const T& x, const T& y) {
            return std::memcmp(&x, &y, sizeof(T)) == 0;
        }

        const PhysicsWorld& m_owner;
        btScalar m_savedStep = 0;
    };

    // The library searches every pair whenever an object leaves or is rebuilt; a body without a
    // solid collider joins with an empty filter, so it has no pair, and its search is left out
    // (each body of a loading scene is rebuilt once its colliders have joined).
    class PairCache final : public btHashedOverlappingPairCache {
      public:
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
            if (MayPair(proxy)) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        }
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                   btDispatcher* dispatcher) override {
            if (MayPair(proxy))
                btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        }

      private:
        static bool MayPair(const btBroadphaseProxy* p) {
            return p->m_collisionFilterGroup != 0 && p->m_collisionFilterMask != 0;
        }
    };

    explicit BulletState(PhysicsWorld& owner)
        : owner(owner),
          config(PoolSizes()),
          dispatcher(&config, *this),
          broadphase(&pairCache),
          world(&dispatcher, &broadphase, &solver, &config, owner) {
        world.setGravity(btVector3(0, 0, 0));  // applied by us, with drag (see Rigidbody.h)
        world.setForceUpdateAllAabbs(false);   // static objects refresh their bounds when moved
        world.getSolverInfo().m_solverMode |= SOLVER_USE_WARMSTARTING;
        probe.setCollisionShape(&probeSphere);
        probe.setUserIndex(0);
        castStack.reserve(128);  // deeper than the trees of a level's objects get
    }

    // The collider a contact or hit names: a standalone collider, or the child of a body's compound.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
        if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
        if (o->getUserIndex() == kBodyObject) {
            auto* body = static_cast<Rigidbody*>(o->getUserPointer());
            if (childIndex < 0 && body->m_childColliders.size() == 1) childIndex = 0;
            if (childIndex >= 0 && childIndex < static_cast<int>(body->m_childColliders.size()))
                return body->m_childColliders[static_cast<std::size_t>(childIndex)];
        }
        return nullptr;
    }
    static Rigidbody* BodyOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
        if (o->getUserIndex() == kColliderObject)
            return static_cast<Collider*>(o->getUserPointer())->m_attached;
        return nullptr;
    }
    static int LayerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyObject)
            return static_cast<Rigidbody*>(o->getUserPointer())->gameObject().layer;
        return static_cast<Collider*>(o->getUserPointer())->gameObject().layer;
    }
    static bool BodyMayHit(const btCollisionObject* o, LayerMask mask, bool triggers,
                           const Rigidbody* ignore);
    static bool IsTrigger(const btCollisionObject* o) {
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }

    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        const auto ours = [](const btCollisionObject* o) {
            return o->getUserIndex() == kBodyObject || o->getUserIndex() == kColliderObject;
        };
        if (!ours(a) || !ours(b)) return false;
        if (!owner.LayersCollide(LayerOf(a), LayerOf(b))) return false;
        Rigidbody* ba = BodyOf(a);
        Rigidbody* bb = BodyOf(b);
        if (ba && ba == bb) return false;  // a body's own trigger
        const bool ta = IsTrigger(a), tb = IsTrigger(b);
        if (ta || tb) return ba || bb;  // a trigger needs a body on one side
        const bool da = ba && !ba->isKinematic(), db = bb && !bb->isKinematic();
        return da || db;  // static and kinematic solids do not meet each other
    }

    // Bullet fills its pools of contact manifolds and pair algorithms page by page when it starts
    // (4096 of each by default, megabytes a world); a level keeps a few hundred pairs, and a pool
    // that runs out takes more from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    // Room for the library objects of the world's bodies and colliders, live or not, made while
    // they join (as a scene loads): pooled clones that wake in play find their blocks, solver
    // arrays and island slots ready instead of taking them from the heap.
    void MakeRoom(std::size_t bodies, std::size_t colliders) {
        solver.MakeRoom(bodies);
        const std::size_t objects = bodies + colliders;  // at most one library object each
        ReserveAtLeast(candidates, objects);
        if (objects > islandRoom) {
            islandRoom = std::max(objects, 2 * islandRoom);
            world.getSimulationIslandManager()->getUnionFind().allocate(static_cast<int>(islandRoom));
        }
        PhysicsBlockPool::Reserve({
            {sizeof(btRigidBody), bodies},
            {sizeof(btCompoundShape), bodies},
            {sizeof(btCollisionObject), colliders},
            {sizeof(btBoxShape), shapes[static_cast<std::size_t>(Collider::Shape::Box)]},
            {sizeof(btSphereShape), shapes[static_cast<std::size_t>(Collider::Shape::Sphere)]},
            {sizeof(btCapsuleShape), shapes[static_cast<std::size_t>(Collider::Shape::Capsule)]},
            {sizeof(btDbvtProxy), objects},
            {sizeof(btDbvtNode), 2 * objects},  // a leaf and the branch above it
        });
    }

    PhysicsWorld& owner;
    std::array<std::size_t, 3> shapes{};  // the world's colliders by shape, live or not
    std::size_t islandRoom = 0;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    PairCache pairCache;
    btDbvtBroadphase broadphase;
    Solver solver;
    StepWorld world;
    btEmptyShape emptyShape;
    // Overlap queries: the library's narrow phase probes with this sphere where no exact test
    // exists; the broadphase walk keeps its stack and candidates between queries.
    btSphereShape probeSphere{0.5f};
    btCollisionObject probe;
    btNodeStack walkStack;
    std::vector<const btCollisionObject*> candidates;
    // Ray and sphere casts: the broadphase walk's stack of nodes, with where the cast enters each.
    struct CastNode {
        const btDbvtNode* node;
        float enter;
    };
    std::vector<CastNode> castStack;

    // A scene unload: what leaves waits, marked dead, for one pass (the library's pair cache
    // would otherwise be searched whole for every object that leaves).
    bool unloading = false;
    std::vector<btCollisionObject*> dying;
    std::vector<btCollisionShape*> dyingShapes;
    std::vector<PhysicsWorld::Bounds> wakes;

    void Retire(btCollisionObject* o) {
        if (!o) return;
        if (!unloading) {
            world.removeCollisionObject(o);
            delete o;
            return;
        }
        o->setUserIndex(kDeadObject);
        o->setUserPointer(nullptr);
        dying.push_back(o);
    }
    void Retire(btCollisionShape* shape) {
        if (!unloading)
            delete shape;
        else if (shape)
            dyingShapes.push_back(shape);
    }
};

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

// ---------------------------------------------------------------- membership

void PhysicsWorld::ComponentAdopted(Component& c) {
    const bool body = TypeCast<Rigidbody>(&c) != nullptr;
    if (body) {
        ReserveAtLeast(m_bodies, ++m_worldBodies);
        ReserveAtLeast(m_dirtyBodies, m_worldBodies);
        ReserveAtLeast(m_rebuilding, m_worldBodies);
    }
    if (const auto* collider = TypeCast<Collider>(&c)) {
        const std::size_t n = ++m_worldColliders;
        for (auto* list : {&m_colliders, &m_riders, &m_editedColliders, &m_syncing, &m_detaching})
            ReserveAtLeast(*list, n);
        ReserveAtLeast(m_movedTransforms, n);
        ReserveAtLeast(m_reattach, n);
        ReserveAtLeast(m_reattaching, n);
        ++m_bullet->shapes[static_cast<std::size_t>(collider->shape())];
    } else if (!body) {
        return;
    }
    m_bullet->MakeRoom(m_worldBodies, m_worldColliders);
}

void PhysicsWorld::ComponentReleased(Component& c) {
    if (TypeCast<Rigidbody>(&c) && m_worldBodies > 0) --m_worldBodies;
    if (const auto* collider = TypeCast<Collider>(&c); collider && m_worldColliders > 0) {
        --m_worldColliders;
        auto& kind = m_bullet->shapes[static_cast<std::size_t>(collider->shape())];
        if (kind > 0) --kind;
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.m_physics) return;
    FinishUnload();
    body.m_physics = this;
    body.m_index = static_cast<int>(m_bodies.size());
    m_bodies.push_back(&body);
    MarkShapeDirty(body);
    // Colliders that were static or on a farther body move to this one.
    QueueSubtree(body);
    RefreshAttachments();
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.m_physics != this) return;
    Bounds around;
    if (body.m_body) {
        around.Add(body.m_body);
        body.m_velocity = FromBt(body.m_body->getLinearVelocity());
        body.m_angularVelocity = FromBt(body.m_body->getAngularVelocity());
        m_bullet->Retire(body.m_body);
        body.m_body = nullptr;
    }
    m_bullet->Retire(body.m_compound);
    body.m_compound = nullptr;
    body.m_childColliders.clear();
    // Its colliders, in registration order, move to a farther body or become static.
    SortedAttached(body, m_detaching);
    for (Collider* c : m_detaching) {
        DetachCollider(*c);
        QueueReattach(*c);
    }
    m_bodies[static_cast<std::size_t>(body.m_index)] = nullptr;
    ++m_bodyHoles;
    body.m_physics = nullptr;
    body.m_index = -1;
    body.m_hasMoveTarget = body.m_hasRotationTarget = false;
    WakeAround(around);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.m_physics) return;
    c.m_physics = this;
    c.m_transform = &c.transform();
    c.m_id = m_nextId++;
    m_rebalance = 2;
    c.m_edited = false;
    c.m_transform->SetWatcher(this);
    if (c.m_transform->hasChanged) m_movedTransforms.emplace_back(&c.gameObject());
    c.m_index = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
    c.m_attached = nullptr;
    AttachCollider(c, FindBody(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.m_physics != this) return;
    Bounds around;
    around.Add(c.m_object ? c.m_object : c.m_attached ? c.m_attached->m_body : nullptr);
    DetachCollider(c);
    Forget(c);
    // Its touches of the last step stay behind: their exits find no collider and go undelivered.
    m_colliders[static_cast<std::size_t>(c.m_index)] = nullptr;
    ++m_colliderHoles;
    c.m_physics = nullptr;
    c.m_index = -1;
    c.m_id = 0;
    WakeAround(around);
}

// Drops what the step would still sync for a collider leaving the world, and stops watching its
// transform when no other collider of this world sits on it.
void PhysicsWorld::Forget(Collider& c) {
    if (c.m_edited) {
        c.m_edited = false;
        std::erase(m_editedColliders, &c);
    }
    Transform* t = c.m_transform;
    for (const auto& comp : t->gameObject().components())
        if (auto* other = TypeCast<Collider>(comp.get()); other && other != &c && other->m_physics == this)
            return;
    // An entry of its object among the moved ones finds no collider of this world there.
    if (t->watcher() == this) t->SetWatcher(nullptr);
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* b = t->gameObject().GetComponent<Rigidbody>(); b && b->m_physics == this) return b;
    return nullptr;
}

void PhysicsWorld::AttachCollider(Collider& c, Rigidbody* body) {
    FinishUnload();
    c.m_attached = body;
    c.m_applied = GeometryOf(c);
    c.m_appliedScale = AbsScale(c.transform());
    c.m_shape = c.CreateShape(c.m_appliedScale);
    if (!ShapeWithinWorld(c)) return;
    if (body) body->m_attached.push_back(&c);
    if (body && !c.isTrigger) {
        MarkShapeDirty(*body);  // joins the compound at the rebuild
        return;
    }
    auto* o = new btCollisionObject();
    o->setCollisionShape(c.m_shape);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderObject);
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    // Static objects sleep: Bullet then leaves their bounds alone each step (we refresh them when
    // game code moves one), which keeps long levels cheap.
    o->setActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setWorldTransform(ColliderPose(c));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    o->setFriction(c.friction);
    o->setRestitution(0.0f);
    c.m_object = o;
    if (body) {
        c.m_riderIndex = static_cast<int>(m_riders.size());
        m_riders.push_back(&c);
    }
    const int group = body ? kGroupBody : kGroupStatic;
    const int mask = body ? (kGroupBody | kGroupStatic) : kGroupBody;
    m_bullet->world.addCollisionObject(o, group, mask);
}

// A shape placed beyond the world's bound is left out of physics (the library's broadphase breaks
// on boxes that large or that far), with a log line; it is taken again once it is back inside.
bool PhysicsWorld::ShapeWithinWorld(Collider& c) {
    btVector3 lo, hi;
    c.m_shape->getAabb(ColliderPose(c), lo, hi);
    const Vector3 center = FromBt((lo + hi) * 0.5f), half = FromBt((hi - lo) * 0.5f);
    if (WithinWorld(center, half)) return true;
    if (c.hasWorld())
        c.world().Log(std::string(c.TypeName()) + " on '" + c.gameObject().name + "': its shape at " +
                      DescribeVector(center) +
                      " reaches beyond the bound of the world; it is left out of physics");
    delete c.m_shape;
    c.m_shape = nullptr;
    c.m_attached = nullptr;
    return false;
}

void PhysicsWorld::DetachCollider(Collider& c) {
    if (c.m_object) {
        if (c.m_riderIndex >= 0) {
            m_riders[static_cast<std::size_t>(c.m_riderIndex)] = nullptr;
            ++m_riderHoles;
            c.m_riderIndex = -1;
        }
        m_bullet->Retire(c.m_object);
        c.m_object = nullptr;
    }
    Rigidbody* body = c.m_attached;
    c.m_attached = nullptr;
    c.m_childIndex = -1;
    if (body) {
        std::erase(body->m_attached, &c);
        // The compound still points at the shape; rebuild it before the shape goes.
        auto& kids = body->m_childColliders;
        if (std::find(kids.begin(), kids.end(), &c) != kids.end()) RebuildBody(*body);
    }
    m_bullet->Retire(c.m_shape);
    c.m_shape = nullptr;
}

// Builds (or rebuilds) a body's compound from its solid colliders, in registration order, and
// puts the body in the Bullet world with its settings.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    // During an unload its retired shapes stay until the unload is over; it is rebuilt then.
    if (m_bullet->unloading) return MarkShapeDirty(body);
    body.m_shapeDirty = false;
    btDiscreteDynamicsWorld& w = m_bullet->world;
    btVector3 linVel = ToBt(body.m_velocity), angVel = ToBt(body.m_angularVelocity);
    if (body.m_body) {
        linVel = body.m_body->getLinearVelocity();
        angVel = body.m_body->getAngularVelocity();
        w.removeRigidBody(body.m_body);
    }
    delete body.m_compound;
    body.m_compound = nullptr;
    body.m_childColliders.clear();
    SortedAttached(body, body.m_childColliders);
    std::erase_if(body.m_childColliders, [](const Collider* c) { return c->isTrigger || !c->m_shape; });

    const btTransform bodyPose = PoseOf(body.transform());
    const btTransform inv = bodyPose.inverse();
    btCollisionShape* shape = &m_bullet->emptyShape;
    const Collider* only = body.m_childColliders.size() == 1 ? body.m_childColliders[0] : nullptr;
    if (only && only->m_transform == &body.transform() && only->center == Vector3{}) {
        // One collider at the body's origin: its shape is the body's, without a compound.
        body.m_childColliders[0]->m_childIndex = 0;
        shape = only->m_shape;
    } else if (!body.m_childColliders.empty()) {
        body.m_compound = new btCompoundShape(body.m_childColliders.size() > 8,
                                              static_cast<int>(body.m_childColliders.size()));
        for (std::size_t i = 0; i < body.m_childColliders.size(); ++i) {
            Collider* c = body.m_childColliders[i];
            c->m_childIndex = static_cast<int>(i);
            body.m_compound->addChildShape(inv * ColliderPose(*c), c->m_shape);
        }
        shape = body.m_compound;
    }
    body.m_appliedScale = AbsScale(body.transform());

    if (!body.m_body) {
        btRigidBody::btRigidBodyConstructionInfo info(body.m_mass, nullptr, shape, btVector3(1, 1, 1));
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.0f;
        body.m_body = new btRigidBody(info);
        body.m_body->setUserPointer(&body);
        body.m_body->setUserIndex(kBodyObject);
        body.m_body->setFlags(0);  // no gyroscopic term: frozen rotations stay frozen
        body.m_body->setWorldTransform(bodyPose);
        body.m_body->setInterpolationWorldTransform(bodyPose);
    } else {
        body.m_body->setCollisionShape(shape);
    }
    const bool solid = !body.m_childColliders.empty();
    float friction = solid ? Mathf::Infinity : 0.6f;
    for (const Collider* c : body.m_childColliders)
        friction = std::min(friction, static_cast<float>(c->friction));
    body.m_body->setFriction(friction);
    w.addRigidBody(body.m_body, solid ? kGroupBody : 0, solid ? (kGroupBody | kGroupStatic) : 0);
    body.m_body->setGravity(btVector3(0, 0, 0));
    body.ApplyToBody();
    body.m_body->setLinearVelocity(linVel);
    body.m_body->setAngularVelocity(angVel);
    body.m_body->activate(true);
}

// The mass, inertia, kinematic flag and freeze factors of a body in the world.
void PhysicsWorld::BodySettingsChanged(Rigidbody& body) {
    if (body.m_physics != this || !body.m_body) return;
    btRigidBody& b = *body.m_body;
    body.m_kinematicAtRest = false;
    const btCollisionShape* shape = b.getCollisionShape();
    btVector3 inertia(0, 0, 0);
    if (!body.m_isKinematic) {
        if (!body.m_compound && body.m_childColliders.size() == 1) {
            body.m_childColliders[0]->m_shape->calculateLocalInertia(body.m_mass, inertia);
        } else if (body.m_compound && body.m_childColliders.size() == 1 &&
                   body.m_compound->getChildTransform(0).getOrigin().length2() < 1e-12f) {
            body.m_compound->getChildShape(0)->calculateLocalInertia(body.m_mass, inertia);
        } else if (body.m_compound) {
            shape->calculateLocalInertia(body.m_mass, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (0.4f * body.m_mass * 0.25f);
        }
    }
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.m_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.setMassProps(body.m_isKinematic ? 0.0f : static_cast<float>(body.m_mass), inertia);
    b.updateInertiaTensor();
    if (body.m_isKinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    const auto c = body.m_constraints;
    auto free = [c](RigidbodyConstraints f) { return HasAny(c, f) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                free(RigidbodyConstraints::FreezePositionY),
                                free(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                 free(RigidbodyConstraints::FreezeRotationY),
                                 free(RigidbodyConstraints::FreezeRotationZ)));
    // Velocities along frozen axes go at once.
    b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
    b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
}

void PhysicsWorld::WakeAll() {
    for (Rigidbody* b : m_bodies)
        if (b->m_body && !b->m_isKinematic) b->m_body->activate(true);
}

void PhysicsWorld::Bounds::Add(const btCollisionObject* o) {
    const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
    if (!proxy) return;
    const Vector3 lo = FromBt(proxy->m_aabbMin), hi = FromBt(proxy->m_aabbMax);
    min = empty ? lo : Vector3{std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
    max = empty ? hi : Vector3{std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
    empty = false;
}

// A body asleep stays put until something wakes it; only those whose bounds meet what changed
// can rest on it (Bullet then wakes the rest of their island), so the others sleep on: a level's
// settled debris is not woken, and simulated, every time a floor tile dips somewhere else.
void PhysicsWorld::WakeAround(const Bounds& b) {
    if (b.empty) return;
    if (m_bullet->unloading) return m_bullet->wakes.push_back(b);  // once the dead are out
    struct Waker final : btDbvt::ICollide {
        void Process(const btDbvtNode* leaf) override {
            auto* o =
                static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
            if (o->getUserIndex() == kBodyObject &&
                !static_cast<Rigidbody*>(o->getUserPointer())->m_isKinematic)
                o->activate(true);
        }
    } waker;
    const btVector3 margin(0.1f, 0.1f, 0.1f);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(ToBt(b.min) - margin, ToBt(b.max) + margin);
    // The walk of the overlap queries, with their kept stack: waking takes nothing from the heap.
    BulletState& s = *m_bullet;
    for (const btDbvt& tree : s.broadphase.m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, bounds, s.walkStack, waker);
}

void PhysicsWorld::SceneUnloading(World&) {
    m_bullet->unloading = true;
}

// The objects that left during an unload go in one pass over the pairs, before anything joins or
// steps; then what lay around them is woken.
void PhysicsWorld::FinishUnload() {
    BulletState& s = *m_bullet;
    if (!s.unloading) return;
    s.unloading = false;
    if (!s.dying.empty()) {
        struct DeadPairs final : btOverlapCallback {
            bool processOverlap(btBroadphasePair& pair) override {
                const auto dead = [](const btBroadphaseProxy* p) {
                    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex() ==
                           kDeadObject;
                };
                return dead(pair.m_pProxy0) || dead(pair.m_pProxy1);  // removed, its contact data freed
            }
        } deadPairs;
        s.broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&deadPairs, &s.dispatcher);
        s.world.ForgetDeadBodies();
        for (btCollisionObject* o : s.dying) {
            s.world.removeCollisionObject(o);
            delete o;
        }
        s.dying.clear();
    }
    // What survives and lost colliders no longer points at their shapes once it is rebuilt.
    for (Rigidbody* b : m_bodies)
        if (b && b->m_shapeDirty && b->m_physics == this) RebuildBody(*b);
    for (btCollisionShape* shape : s.dyingShapes) delete shape;
    s.dyingShapes.clear();
    for (const Bounds& b : s.wakes) WakeAround(b);
    s.wakes.clear();
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::FixedStep(World&, float step) {
    if (step <= 0) return;
    FinishUnload();
    CompactLists();
    SyncIn(step);
    m_bullet->world.stepSimulation(step, 0, step);
    if (m_rebalance > 0 && --m_rebalance == 0) m_bullet->broadphase.optimize();
    WriteBack();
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
        PlaceBody(*body);
        ApplyMoveTargets(*body);
        IntegrateVelocity(*body, g, step);
    }
    // Standalone colliders were cleared as they were synced; the others sit in a body's compound.
    for (Rigidbody* body : m_bodies) ClearChanged(body->transform(), true);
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
    for (Collider* c : m_syncing) SyncCollider(*c);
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
    btTransform pose = PoseOf(t);
    if (t.hasChanged) HoldWithinWorld(body, pose, "placed at");
    if (t.hasChanged && !(pose.getOrigin() == b.getWorldTransform().getOrigin() &&
                          pose.getRotation() == b.getWorldTransform().getRotation())) {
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
    }
    body.m_force = Vector3{};
    body.m_stepVelocity = FromBt(b.getLinearVelocity());  // for contacts: the speed they met at
    body.m_frozenPosition = FromBt(b.getWorldTransform().getOrigin());
    if (FreezesRotation(body)) body.m_frozenRotation = FromBt(b.getWorldTransform().getRotation());
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* body : m_bodies) {
        btRigidBody& b = *body->m_body;
        const bool moved =
            body->m_isKinematic ? (body->m_hasMoveTarget || body->m_hasRotationTarget) : b.isActive();
        body->m_hasMoveTarget = body->m_hasRotationTarget = false;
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
    }
    // Triggers riding on bodies follow them for the next step.
    for (Collider* c : m_riders) {
        if (!c || !c->m_transform->hasChanged) continue;
        c->m_object->setWorldTransform(ColliderPose(*c));
        m_bullet->world.updateSingleAabb(c->m_object);
    }
    for (Rigidbody* body : m_bodies) ClearChanged(body->transform(), true);
}

// ---------------------------------------------------------------- events

void PhysicsWorld::GatherTouches() {
    std::swap(m_touches, m_previousTouches);
    m_touches.clear();
    CollectContactRuns();
    // Pair order, then Bullet's order within a pair: the runs of one pair cover disjoint stretches
    // of that order, so sorting them by their first point orders every point.
    std::sort(m_runs.begin(), m_runs.end(), [](const Run& x, const Run& y) {
        return x.key < y.key || (x.key == y.key && x.first < y.first);
    });
    m_points.clear();
    for (const Run& r : m_runs) {
        if (m_touches.empty() || !(m_touches.back().key == r.key)) {
            Touch t;
            t.key = r.key;
            t.trigger = r.trigger;
            t.firstPoint = static_cast<std::uint32_t>(m_points.size());
            m_touches.push_back(t);
        }
        const auto from = m_scratch.begin() + r.first;
        m_points.insert(m_points.end(), from, from + r.count);
        m_touches.back().pointCount += r.count;
    }
    DiffTouches();
}

// The points in contact this step, in Bullet's order, grouped into runs of one pair.
void PhysicsWorld::CollectContactRuns() {
    m_scratch.clear();
    m_runs.clear();
    btCollisionDispatcher& d = m_bullet->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = BulletState::IsTrigger(o0) || BulletState::IsTrigger(o1);
        // A solid pair touches once Bullet keeps contact points for it: from then on its contact
        // acts (also just before the surfaces meet), so the entry carries the speed they met at.
        const float threshold = trigger ? 0.0f : m->getContactBreakingThreshold();
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > threshold) continue;
            Collider* c0 = BulletState::ColliderOf(o0, pt.m_index0);
            Collider* c1 = BulletState::ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c0->m_id > c1->m_id;
            const PairKey key = swap ? PairKey{c1->m_id, c0->m_id} : PairKey{c0->m_id, c1->m_id};
            if (m_runs.empty() || !(m_runs.back().key == key))
                m_runs.push_back({key, trigger, static_cast<std::uint32_t>(m_scratch.size()), 0});
            ++m_runs.back().count;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from body 1 to body 0; A's view wants it from B towards A.
            const Vector3 normal = FromBt(pt.m_normalWorldOnB);
            m_scratch.push_back({FromBt(mid), swap ? -normal : normal});
        }
    }
}

// New touches are entries, vanished ones exits; both in pair order.
void PhysicsWorld::DiffTouches() {
    m_events.clear();
    std::size_t i = 0, j = 0;
    while (i < m_touches.size() || j < m_previousTouches.size()) {
        const bool takeNew = j >= m_previousTouches.size() ||
                             (i < m_touches.size() && m_touches[i].key < m_previousTouches[j].key);
        const bool takeOld = i >= m_touches.size() ||
                             (j < m_previousTouches.size() && m_previousTouches[j].key < m_touches[i].key);
        if (takeNew) {
            const Touch& t = m_touches[i++];
            m_events.push_back({t.key, t.trigger, true, t.firstPoint, t.pointCount});
        } else if (takeOld) {
            const Touch& t = m_previousTouches[j++];
            m_events.push_back({t.key, t.trigger, false, 0, 0});
        } else {
            ++i;
            ++j;
        }
    }
}

Collider* PhysicsWorld::ColliderById(std::uint32_t id) {
    CompactLists();  // a callback may have removed colliders
    // Ids rise with the list order.
    const auto it = std::lower_bound(m_colliders.begin(), m_colliders.end(), id,
                                     [](const Collider* c, std::uint32_t v) { return c->m_id < v; });
    return it != m_colliders.end() && (*it)->m_id == id ? *it : nullptr;
}

namespace {
template <class Fn>
void ForReceivers(Collider& self, Fn&& fn) {
    GameObject& own = self.gameObject();
    auto visit = [&fn](GameObject& o) {
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            Component* comp = o.components()[k].get();
            if (comp->isActiveAndEnabled() && !comp->gameObject().isDestroying()) fn(*comp);
        }
    };
    Rigidbody* body = self.attachedRigidbody();
    visit(own);
    if (body && &body->gameObject() != &own) visit(body->gameObject());
}
}  // namespace

void PhysicsWorld::DeliverCollision(const Event& e, Collider& self, Collider& other, bool selfIsA) {
    m_collision.collider = &other;
    m_collision.gameObject = &other.gameObject();
    m_collision.rigidbody = other.attachedRigidbody();
    m_collision.contacts.clear();
    for (std::uint32_t k = 0; k < e.pointCount; ++k) {
        ContactPoint p = m_points[e.firstPoint + k];
        if (!selfIsA) p.normal = -p.normal;
        m_collision.contacts.push_back(p);
    }
    Rigidbody* mine = self.attachedRigidbody();
    const Vector3 vSelf = mine ? mine->m_stepVelocity : Vector3{};
    const Vector3 vOther = m_collision.rigidbody ? m_collision.rigidbody->m_stepVelocity : Vector3{};
    m_collision.relativeVelocity = vSelf - vOther;
    const Ref<Collider> otherRef(&other);
    ForReceivers(self, [&](Component& comp) {
        if (!otherRef) return;
        if (e.enter)
            comp.OnCollisionEnter(m_collision);
        else
            comp.OnCollisionExit(m_collision);
    });
}

void PhysicsWorld::DeliverEvents() {
    if (m_events.empty()) return;
    m_delivering = true;
    for (std::size_t k = 0; k < m_events.size(); ++k) {
        const Event e = m_events[k];
        for (int side = 0; side < 2; ++side) {
            // Either collider may have left the world in an earlier callback: then no more events.
            Collider* a = ColliderById(e.key.a);
            Collider* b = ColliderById(e.key.b);
            if (!a || !b) break;
            Collider& self = side == 0 ? *a : *b;
            Collider& other = side == 0 ? *b : *a;
            if (e.trigger) {
                const Ref<Collider> otherRef(&other);
                ForReceivers(self, [&](Component& comp) {
                    if (!otherRef) return;
                    if (e.enter)
                        comp.OnTriggerEnter(other);
                    else
                        comp.OnTriggerExit(other);
                });
            } else {
                DeliverCollision(e, self, other, side == 0);
            }
        }
    }
    m_delivering = false;
}

// ---------------------------------------------------------------- queries

namespace {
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
    WalkSegment(*m_bullet, from, d, 0.0f, best.reach, [&](const btCollisionObject* o) {
        ForEachQueryShape(o, layerMask, queryTriggers, ignore,
                          [&](Collider* c, const btTransform& pose, const btCollisionShape& shape) {
                              float f = 0;
                              btVector3 n;
                              if (RayShape(from, d, pose, shape, *o, best.reach, f, n)) best.Take(c, f, n);
                          });
    });
    if (!best.collider) return false;
    btVector3 point;
    point.setInterpolate3(from, to, best.reach);
    FillHit(hit, best.collider, point, best.normal, best.reach * dist);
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
