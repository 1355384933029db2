// What the physics world's files share and nothing else includes: what a Bullet object stands for
// (a dead one waits for a scene unload's one pass), the broadphase groups, poses and geometry read
// from transforms and colliders, and BulletState, the Bullet side of a PhysicsWorld (its
// dispatcher, pair cache, solver and step, the pair filter, the room made as a scene loads, the
// kept scratch of the queries, and what a scene unload retires until its one pass).
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Capacity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBlockPool.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace rb {

// What a Bullet object stands for: a body's compound, or one standalone collider.
// A dead one has left the world in a scene unload and waits for the one pass that takes them all out.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2, kDeadObject = 3 };

// Broadphase groups: objects that move with a body meet everything; static ones meet only those.
constexpr int kGroupBody = 1 << 6;
constexpr int kGroupStatic = 1 << 7;
// Debris meets bodies and static objects, never other debris.
constexpr int kGroupDebris = 1 << 8;
constexpr int kMaskBody = kGroupBody | kGroupStatic | kGroupDebris;
constexpr int kMaskStatic = kGroupBody | kGroupDebris;
constexpr int kMaskDebris = kGroupBody | kGroupStatic;

inline btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

inline Vector3 AbsScale(const Transform& t) {
    const Vector3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The collider's authored geometry now; no virtual call, the walk is per collider per step.
inline Collider::Geometry GeometryOf(const Collider& c) {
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

        // What is awake as pairs are tested is marked with the detection's number: a pair of
        // objects neither of which carries it was not tested, and its contact points are those
        // of the last time it was (see GatherTouches).
        void performDiscreteCollisionDetection() override {
            const int mark = ++m_detection;
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                if (btRigidBody* b = m_nonStaticRigidBodies[i]; b->isActive()) b->setUserIndex3(mark);
            for (Collider* c : m_owner.m_riders)
                if (c && c->m_object->isActive()) c->m_object->setUserIndex3(mark);
            btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        }

      public:
        // Whether the object was awake when this step's pairs were tested.
        bool TestedAwake(const btCollisionObject& o) const { return o.getUserIndex3() == m_detection; }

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
        // Whether the body is in the library's list of moving bodies.
        bool Listed(const btRigidBody& body) const {
            const int i = body.getUserIndex2();
            return i >= 0 && i < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[i] == &body;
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
        int m_detection = 0;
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
    // A standalone collider moving with a body (a trigger riding it).
    static bool IsRider(const btCollisionObject* o) {
        return o->getUserIndex() == kColliderObject &&
               static_cast<const Collider*>(o->getUserPointer())->m_attached != nullptr;
    }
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
        if (!o->getBroadphaseHandle()) {  // kept out of the library's world: nothing refers to it
            delete o;
            return;
        }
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

}  // namespace rb
