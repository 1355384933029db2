// Contact and trigger events: the points Bullet keeps this step, grouped by collider pair in pair
// order, compared with last step's touches into entries and exits, and delivered to the
// components of each collider's object and of its body's object.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace rb {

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
    KeepSleepingTouches();
    DiffTouches();
}

// A pair whose objects both slept through this step's tests was not tested: its touch of the last
// step stands, so settled things neither leave nor re-enter what they rest on. A collider gone
// since is not kept (its exit goes undelivered).
void PhysicsWorld::KeepSleepingTouches() {
    const BulletState::StepWorld& w = m_bullet->world;
    const auto untested = [this, &w](std::uint32_t id) {
        const Collider* c = ColliderById(id);
        const btCollisionObject* o = !c              ? nullptr
                                     : c->m_object   ? c->m_object
                                     : c->m_attached ? c->m_attached->m_body
                                                     : nullptr;
        return o && !w.TestedAwake(*o);
    };
    m_kept.clear();
    std::size_t i = 0;
    for (const Touch& t : m_previousTouches) {
        while (i < m_touches.size() && m_touches[i].key < t.key) ++i;
        if (i < m_touches.size() && m_touches[i].key == t.key) continue;
        if (untested(t.key.a) && untested(t.key.b)) m_kept.push_back({t.key, t.trigger, 0, 0});
    }
    if (m_kept.empty()) return;
    m_merged.clear();
    std::merge(m_touches.begin(), m_touches.end(), m_kept.begin(), m_kept.end(), std::back_inserter(m_merged),
               [](const Touch& x, const Touch& y) { return x.key < y.key; });
    m_touches.swap(m_merged);
}

// Something begins to touch a sleeping kinematic body: it wakes (and, awake, wakes what rests on
// it) as a moving one would be. A touch that goes on does not keep it awake.
void PhysicsWorld::WakeTouchedKinematic(std::uint32_t id) {
    const Collider* c = ColliderById(id);
    btRigidBody* b = c && c->m_attached ? c->m_attached->m_body : nullptr;
    if (b && b->isKinematicObject() && !b->isActive()) b->activate(true);
}

// The points in contact this step, in Bullet's order, grouped into runs of one pair.
void PhysicsWorld::CollectContactRuns() {
    m_scratch.clear();
    m_runs.clear();
    btCollisionDispatcher& d = m_bullet->dispatcher;
    const BulletState::StepWorld& w = m_bullet->world;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool awake0 = w.TestedAwake(*o0), awake1 = w.TestedAwake(*o1);
        if (!awake0 && !awake1) continue;  // untested: its touch is kept as it was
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
            WakeTouchedKinematic(t.key.a);
            WakeTouchedKinematic(t.key.b);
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

}  // namespace rb
