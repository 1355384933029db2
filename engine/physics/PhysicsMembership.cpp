// Who is in the world: components joining and leaving (room made as they join), bodies and
// colliders added and removed, colliders attached to the body above them or standing alone (or
// left out of physics beyond the world's bound), a body's compound rebuilt from its solid
// colliders, its settings applied, the sleepers woken around what changed, and a scene unload's
// one pass. The lists are kept so that a scene of many bodies joins and leaves in time linear in
// its size: a change reaches only the colliders and bodies it concerns, and removals leave holes
// that one pass squeezes out before the lists are read.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Capacity.h"
#include "engine/core/GameObject.h"
#include "engine/core/WorldBounds.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace rb {

void PhysicsWorld::ComponentAdopted(Component& c) {
    const bool body = TypeCast<Rigidbody>(&c) != nullptr;
    if (body) {
        ReserveAtLeast(m_bodies, ++m_worldBodies);
        ReserveAtLeast(m_dirtyBodies, m_worldBodies);
        ReserveAtLeast(m_rebuilding, m_worldBodies);
        ReserveAtLeast(m_writtenBack, m_worldBodies);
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
    ReserveAtLeast(m_reaches, m_worldBodies + m_worldColliders);  // a parking pass allocates nothing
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
    m_parkIn = 0;  // what lies around it comes back before its first step
    MarkShapeDirty(body);
    // Colliders that were static or on a farther body move to this one.
    QueueSubtree(body);
    RefreshAttachments();
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.m_physics != this) return;
    ForgetParked(body);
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
    // The broadphase trees are rebuilt whole once about half the world has joined between two
    // steps (a scene loading); colliders joining in play (a wall's fragments, a quarter of the
    // live ones on a streamed level) are left to the library's own step by step balancing, a
    // whole rebuild costing as much as many frames. Joins are not summed over play: they would
    // reach any share in the end.
    if (++m_joinedSinceStep * 2 >= colliderCount()) m_rebalance = 2;
    c.m_edited = false;
    c.m_transform->SetWatcher(this);
    if (c.m_transform->hasChanged) m_movedTransforms.emplace_back(&c.gameObject());
    c.m_index = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
    c.m_attached = nullptr;
    Rigidbody* body = FindBody(c);
    // A body above it that is being enabled with it (an object made active enables its collider
    // first) takes it when it joins: made static now, it would be built and torn down at once.
    if (!body && BodyJoining(c)) return QueueReattach(c);
    AttachCollider(c, body);
}

bool PhysicsWorld::BodyJoining(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (const Rigidbody* b = t->gameObject().GetComponent<Rigidbody>())
            return b->m_physics != this && b->enabled() && b->gameObject().activeInHierarchy();
    return false;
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
    // game code moves one), which keeps long levels cheap. A rider starts awake and sleeps with
    // its body (see WriteBack).
    o->setActivationState(body ? ACTIVE_TAG : ISLAND_SLEEPING);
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
    const int mask = body ? kMaskBody : kMaskStatic;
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
    if (c.m_parked) {  // out of the library's world already: its object just goes
        c.m_parked = false;
        --m_parkedCount;
    }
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

void PhysicsWorld::QueueReattach(Collider& c) {
    m_reattach.emplace_back(&c);
}

void PhysicsWorld::MarkShapeDirty(Rigidbody& body) {
    body.m_shapeDirty = true;
    if (body.m_dirtyListed) return;
    body.m_dirtyListed = true;
    m_dirtyBodies.emplace_back(&body);
}

// The colliders that may now belong to a body that just joined: those on its object and below,
// down to the next body of this world.
void PhysicsWorld::QueueSubtree(Rigidbody& body) {
    const auto visit = [this, &body](const auto& self, const Transform& t) -> void {
        const GameObject& o = t.gameObject();
        if (const Rigidbody* b = o.GetComponent<Rigidbody>(); b && b != &body && b->m_physics == this) return;
        for (const auto& comp : o.components())
            if (auto* c = TypeCast<Collider>(comp.get()); c && c->m_physics == this) QueueReattach(*c);
        for (const Transform* child : t.children()) self(self, *child);
    };
    visit(visit, body.transform());
}

// The queued colliders, in registration order as a walk of all of them would meet them, go to the
// body they now belong to; then the bodies whose compound changed are rebuilt, in body order.
void PhysicsWorld::RefreshAttachments() {
    if (!m_reattach.empty()) {
        m_reattaching.swap(m_reattach);  // attaching may queue more; they wait for the next refresh
        for (Ref<Collider>& ref : m_reattaching) {
            Collider* c = ref.Get();
            if (!c || c->m_physics != this) ref = nullptr;
        }
        std::erase_if(m_reattaching, [](const Ref<Collider>& r) { return !r; });
        std::sort(m_reattaching.begin(), m_reattaching.end(),
                  [](const Ref<Collider>& a, const Ref<Collider>& b) { return a->m_id < b->m_id; });
        Collider* last = nullptr;
        for (const Ref<Collider>& ref : m_reattaching) {
            Collider* c = ref.Get();
            if (c == last || c->m_physics != this) continue;
            last = c;
            Rigidbody* want = FindBody(*c);
            if (want != c->m_attached || !c->m_shape) {
                DetachCollider(*c);
                AttachCollider(*c, want);
            }
        }
        m_reattaching.clear();
    }
    if (m_dirtyBodies.empty()) return;
    m_rebuilding.swap(m_dirtyBodies);
    for (Ref<Rigidbody>& ref : m_rebuilding) {
        Rigidbody* b = ref.Get();
        if (b) b->m_dirtyListed = false;
        if (!b || b->m_physics != this || !b->m_shapeDirty) ref = nullptr;
    }
    std::erase_if(m_rebuilding, [](const Ref<Rigidbody>& r) { return !r; });
    std::sort(m_rebuilding.begin(), m_rebuilding.end(),
              [](const Ref<Rigidbody>& a, const Ref<Rigidbody>& b) { return a->m_index < b->m_index; });
    for (const Ref<Rigidbody>& ref : m_rebuilding)
        if (Rigidbody* b = ref.Get(); b && b->m_physics == this && b->m_shapeDirty) RebuildBody(*b);
    m_rebuilding.clear();
}

void PhysicsWorld::SortedAttached(Rigidbody& body, std::vector<Collider*>& out) {
    std::sort(body.m_attached.begin(), body.m_attached.end(),
              [](const Collider* a, const Collider* b) { return a->m_id < b->m_id; });
    out.assign(body.m_attached.begin(), body.m_attached.end());
}

namespace {
// Squeezes out the holes of a list, keeping the order, and renumbers what moved.
template <class T, class Index>
void Squeeze(std::vector<T*>& list, std::size_t& holes, Index index) {
    if (holes == 0) return;
    std::size_t out = 0;
    for (T* item : list) {
        if (!item) continue;
        index(*item) = static_cast<int>(out);
        list[out++] = item;
    }
    list.resize(out);
    holes = 0;
}
}  // namespace

void PhysicsWorld::CompactLists() {
    Squeeze(m_bodies, m_bodyHoles, [](Rigidbody& b) -> int& { return b.m_index; });
    Squeeze(m_colliders, m_colliderHoles, [](Collider& c) -> int& { return c.m_index; });
    Squeeze(m_riders, m_riderHoles, [](Collider& c) -> int& { return c.m_riderIndex; });
}

// Builds (or rebuilds) a body's compound from its solid colliders, in registration order, and
// puts the body in the Bullet world with its settings.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    // During an unload its retired shapes stay until the unload is over; it is rebuilt then.
    if (m_bullet->unloading) return MarkShapeDirty(body);
    body.m_shapeDirty = false;
    ForgetParked(body);  // rejoins as its build says
    btDiscreteDynamicsWorld& w = m_bullet->world;
    btVector3 linVel = ToBt(body.m_velocity), angVel = ToBt(body.m_angularVelocity);
    if (body.m_body) {
        linVel = body.m_body->getLinearVelocity();
        angVel = body.m_body->getAngularVelocity();
        if (body.m_body->getBroadphaseHandle()) w.removeRigidBody(body.m_body);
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
    // A kinematic body with nothing solid meets nothing and is moved by its owner: it stays out
    // of the library's world (see KeepInWorld) until a collider makes it solid.
    if (InWorld(body)) {
        const Filter f = FilterOf(body);
        w.addRigidBody(body.m_body, f.group, f.mask);
    }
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
    // Turned dynamic, say, away from what keeps the world around it: what lies there comes back.
    if (const btBroadphaseProxy* p = b.getBroadphaseHandle(); p && !KeptAround(p->m_aabbMin, p->m_aabbMax))
        m_parkIn = 0;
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
        // Still for the library's sleeping time, it sleeps; moving it (or a touch) wakes it.
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    } else {
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    KeepInWorld(body);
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

// Whether the library simulates the body: a dynamic one is integrated there even without a shape.
bool PhysicsWorld::InWorld(const Rigidbody& body) {
    return !body.m_childColliders.empty() || !body.m_isKinematic;
}

// The broadphase group of a body in the library's world and what it meets; nothing solid, none.
PhysicsWorld::Filter PhysicsWorld::FilterOf(const Rigidbody& body) {
    if (body.m_childColliders.empty()) return {0, 0};
    if (body.m_isDebris) return {kGroupDebris, kMaskDebris};
    return {kGroupBody, kMaskBody};
}

// A body turned kinematic or dynamic joins or leaves the library's world as InWorld says; one
// turned debris or back joins again with its new filter.
void PhysicsWorld::KeepInWorld(Rigidbody& body) {
    ForgetParked(body);
    btRigidBody* b = body.m_body;
    const btBroadphaseProxy* proxy = b->getBroadphaseHandle();
    const Filter f = FilterOf(body);
    const bool want = InWorld(body);
    if (proxy && want && proxy->m_collisionFilterGroup == f.group && proxy->m_collisionFilterMask == f.mask)
        return;
    if (!proxy && !want) return;
    if (proxy) m_bullet->world.removeRigidBody(b);
    if (!want) return;
    m_bullet->world.addRigidBody(b, f.group, f.mask);
    b->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::WakeAll() {
    for (Rigidbody* b : m_bodies)
        if (b->m_body) b->m_body->activate(true);
    for (Collider* c : m_riders)
        if (c) c->m_object->activate(true);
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
            // Bodies, kinematic ones too, and the triggers riding them; static objects stay asleep.
            if (o->getUserIndex() == kBodyObject || BulletState::IsRider(o)) o->activate(true);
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

}  // namespace rb
