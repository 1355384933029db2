// The physics world's lists of bodies and colliders, kept so that a scene of many bodies joins
// and leaves in time linear in its size: a change reaches only the colliders and bodies it
// concerns, and removals leave holes that one pass squeezes out before the lists are read.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rb {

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

}  // namespace rb
