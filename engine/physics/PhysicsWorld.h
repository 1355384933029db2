// The physics of one World, on Bullet: bodies, colliders, the layer collision matrix, ray and
// sphere casts, and the contact and trigger events.
//
// Each FixedStep: transforms written by game code move their bodies and colliders; velocities
// take gravity, forces and drag; Bullet advances one step (no substeps: the World already runs
// fixed ticks); poses are written back to the transforms (their hasChanged cleared, so they are
// not taken for game writes); then contact and trigger entries and exits are delivered, ordered
// by the colliders' registration order, to the components of each collider's object and of its
// body's object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btRigidBody;
class btVector3;

namespace rb {

class Collider;
class Rigidbody;
struct BulletState;

class PhysicsWorld final : public WorldSystem, private TransformWatcher {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity() const { return m_gravity; }
    void SetGravity(Vector3 g) { m_gravity = g; }

    // The layer collision matrix; every pair collides until told otherwise. Changes take effect
    // at the next step, also for pairs already touching.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    // The nearest collider on `layerMask` along the ray within maxDistance (an infinite distance
    // is taken as 100 000 units). Triggers are skipped unless queryTriggers; so are the colliders
    // of `ignore`.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                 bool queryTriggers = false, const Rigidbody* ignore = nullptr) const;
    // Whether the ray meets any such collider: Raycast's answer without the hit, found sooner (the
    // walk stops at the first collider met, however far along).
    bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                    bool queryTriggers = false, const Rigidbody* ignore = nullptr) const;
    // Whether every one of the parallel rays from `origins` meets such a collider: RaycastAny for
    // each, with one walk of the broadphase for them all (rays close together: probes of a floor).
    bool EveryRayMeets(std::span<const Vector3> origins, Vector3 direction, float maxDistance,
                       LayerMask layerMask, bool queryTriggers = false) const;
    // A sphere swept from origin along direction; the hit is the first touch.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask layerMask,
                    RaycastHit& hit, bool queryTriggers = false, const Rigidbody* ignore = nullptr) const;
    // Every collider on `layerMask` overlapping the sphere, in registration order, into `out`
    // (cleared first; its capacity is reused). A collider overlaps when its shape comes within the
    // radius plus 0.02, the distance at which solid contacts begin; the shapes colliders build are
    // tested exactly, without allocating.
    void OverlapSphere(Vector3 center, float radius, LayerMask layerMask, std::vector<Collider*>& out,
                       bool queryTriggers = false) const;

    // WorldSystem
    void FixedStep(World& world, float step) override;
    void SceneUnloading(World& world) override;
    void ComponentAdopted(Component& c) override;
    void ComponentReleased(Component& c) override;

    // Counts, for tools and tests.
    std::size_t bodyCount() const { return m_bodies.size() - m_bodyHoles; }
    std::size_t colliderCount() const { return m_colliders.size() - m_colliderHoles; }
    // Calls fn(Rigidbody&) for each body in the world, in the order they joined; fn must not
    // add or remove bodies.
    template <class Fn>
    void ForEachBody(Fn&& fn) const {
        for (Rigidbody* b : m_bodies)
            if (b) fn(*b);
    }
    // Objects the physics library simulates (a kinematic body with nothing solid is not one, nor
    // a static collider parked far from everything that moves).
    std::size_t simulatedObjectCount() const;
    std::size_t parkedColliderCount() const { return m_parkedCount; }

    // Used by Rigidbody and Collider.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void BodySettingsChanged(Rigidbody& body);
    void BodyVelocityWritten(Rigidbody& body);
    void ColliderEdited(Collider& collider);

  private:
    struct PairKey {
        std::uint32_t a = 0, b = 0;  // collider ids, a < b
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct Touch {
        PairKey key;
        bool trigger = false;
        std::uint32_t firstPoint = 0, pointCount = 0;  // into m_points
    };
    // Consecutive contact points of one pair in Bullet's order (a manifold's, usually), into
    // m_scratch: sorting these puts the points in pair order without sorting every point.
    struct Run {
        PairKey key;
        bool trigger = false;
        std::uint32_t first = 0, count = 0;
    };
    struct Event {
        PairKey key;
        bool trigger = false;
        bool enter = true;
        std::uint32_t firstPoint = 0, pointCount = 0;
    };

    void RefreshAttachments();
    // Far statics out of the library's world (PhysicsParking.cpp): a step's broadphase, islands
    // and queries see only what lies around the things that move.
    void ParkFarStatics();
    void Park(Collider& c);
    void Unpark(Collider& c);
    bool MoveParked(Collider& c);
    void Park(Rigidbody& body);
    void Unpark(Rigidbody& body);
    void ForgetParked(Rigidbody& body);  // about to leave or rejoin the world by other means
    static bool Parkable(const Collider* c);
    // Before a query answers from the region [lo, hi]: unless the region is kept around a body,
    // what is parked there comes back, and true says the query must ask again.
    bool KeptAround(const btVector3& lo, const btVector3& hi) const;
    bool UnparkWithin(const btVector3& lo, const btVector3& hi) const;
    struct Reach {
        Vector3 center;
        float radius;
        bool covers;  // a body with mass: queries within its reach find every static there
    };
    // Membership kept linear in the number of bodies and colliders (PhysicsMembership.cpp).
    void QueueReattach(Collider& c);
    void MarkShapeDirty(Rigidbody& body);
    void QueueSubtree(Rigidbody& body);
    void CompactLists();
    static void SortedAttached(Rigidbody& body, std::vector<Collider*>& out);
    void FlushStructure() const;

  public:
    // Bounds in the world, for waking what lies around a change.
    struct Bounds {
        Vector3 min, max;
        bool empty = true;
        void Add(const btCollisionObject* o);  // its broadphase bounds, when it is in the world
    };

  private:
    void WakeAll();
    void FinishUnload();
    void WakeAround(const Bounds& b);
    Rigidbody* FindBody(const Collider& c) const;
    bool BodyJoining(const Collider& c) const;
    void AttachCollider(Collider& c, Rigidbody* body);
    void DetachCollider(Collider& c);
    bool ShapeWithinWorld(Collider& c);
    void RebuildBody(Rigidbody& body);
    static bool InWorld(const Rigidbody& body);
    struct Filter {
        int group = 0, mask = 0;
    };
    static Filter FilterOf(const Rigidbody& body);
    void KeepInWorld(Rigidbody& body);
    void SyncIn(float step);
    void ApplyMatrixChange();
    void SyncColliders();
    void SyncCollider(Collider& c);
    void PlaceBody(Rigidbody& body);
    void ApplyMoveTargets(Rigidbody& body);
    void IntegrateVelocity(Rigidbody& body, const btVector3& gravity, float step);
    void Forget(Collider& c);
    void TransformChanged(Transform& t) override;
    void WriteBack(float step);
    void KinematicStillness(btRigidBody& b, float step);
    void GatherTouches();
    void CollectContactRuns();
    void KeepSleepingTouches();
    void WakeTouchedKinematic(std::uint32_t colliderId);
    void DiffTouches();
    void DeliverEvents();
    void DeliverCollision(const Event& e, Collider& self, Collider& other, bool selfIsA);
    Collider* ColliderById(std::uint32_t id);

    std::unique_ptr<BulletState> m_bullet;
    Vector3 m_gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, LayerMask::kLayerCount> m_layerCollides{};  // bit b of [a]: a and b collide
    bool m_matrixChanged = false;

    std::size_t m_worldBodies = 0, m_worldColliders = 0;  // in the world, live or not: room is kept
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::vector<Collider*> m_riders;        // standalone colliders (triggers) moving with a body
    std::vector<Rigidbody*> m_writtenBack;  // bodies the step moved, their transforms to clear
    std::uint32_t m_nextId = 1;
    // Removed entries are left as holes and squeezed out in one pass before the lists are read.
    std::size_t m_bodyHoles = 0, m_colliderHoles = 0, m_riderHoles = 0;
    // Colliders whose body may have changed, and bodies whose compound must be rebuilt; weak, so
    // a collider or body that goes meanwhile is simply passed over.
    std::vector<Ref<Collider>> m_reattach, m_reattaching;
    std::vector<Ref<Rigidbody>> m_dirtyBodies, m_rebuilding;
    std::vector<Collider*> m_detaching;  // a removed body's colliders, in registration order
    // What the next step syncs: colliders whose fields were written, transforms that moved.
    std::vector<Collider*> m_editedColliders;
    std::vector<Ref<GameObject>> m_movedTransforms;  // the objects of the transforms
    std::vector<Collider*> m_syncing;
    std::vector<Reach> m_reaches;  // around what moved, as the last parking pass found it
    std::size_t m_parkedCount = 0;
    int m_parkIn = 0;  // steps to the next parking pass; 0: at the next step
    int m_rebalance = 0;
    std::size_t m_joinedSinceStep = 0;  // colliders that joined since the last step

    std::vector<Touch> m_touches, m_previousTouches;
    std::vector<Touch> m_kept, m_merged;  // touches of untested pairs, and the list they join
    std::vector<ContactPoint> m_points;   // world points of this step's touches, A's view
    std::vector<ContactPoint> m_scratch;  // this step's points in Bullet's order
    std::vector<Run> m_runs;
    std::vector<Event> m_events;
    Collision m_collision;  // reused for delivery
    bool m_delivering = false;

    friend struct BulletState;
};

}  // namespace rb
