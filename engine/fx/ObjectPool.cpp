#include "engine/fx/ObjectPool.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace rb {

ObjectPool& ObjectPool::Of(World& world) {
    if (auto* p = world.GetSystem<ObjectPool>()) return *p;
    return *world.JoinSystem(std::make_unique<ObjectPool>(world));
}

ObjectPool::Clone* ObjectPool::Find(const GameObject* o) {
    if (!o) return nullptr;
    for (Clone& c : m_clones)
        if (c.object.Get() == o) return &c;
    return nullptr;
}

const ObjectPool::Clone* ObjectPool::Find(const GameObject* o) const {
    return const_cast<ObjectPool*>(this)->Find(o);
}

GameObject* ObjectPool::Spawn(const std::shared_ptr<const Prefab>& prefab, Vector3 position,
                              Quaternion rotation, Transform* parent) {
    if (!prefab) {
        m_world.Log("object pool: nothing to spawn (no template given)");
        return nullptr;
    }
    for (Clone& c : m_clones) {
        GameObject* o = c.object.Get();
        if (c.spawned || c.prefab != prefab.get() || !o || o->isDestroying()) continue;
        // Placed while still inactive, so its enable step sees the new place; what the last life
        // left behind (particles still in the air, a trail's streak) must not show at the old one.
        o->transform().SetParent(parent, false);
        o->transform().SetPositionAndRotation(position, rotation);
        for (ParticleSystem* ps : o->GetComponentsInChildren<ParticleSystem>(true)) ps->Clear();
        for (TrailRenderer* tr : o->GetComponentsInChildren<TrailRenderer>(true)) tr->Clear();
        c.spawned = true;
        ++c.life;
        o->SetActive(true);
        return o;
    }
    GameObject* o = m_world.Instantiate(*prefab, position, rotation, parent);
    if (!o) return nullptr;
    if (std::find(m_prefabs.begin(), m_prefabs.end(), prefab) == m_prefabs.end()) m_prefabs.push_back(prefab);
    // Reuse a slot whose clone is gone before growing.
    auto slot = std::find_if(m_clones.begin(), m_clones.end(), [](const Clone& c) { return !c.object; });
    if (slot == m_clones.end()) {
        m_clones.push_back({});
        slot = m_clones.end() - 1;
    }
    slot->object = o;
    slot->prefab = prefab.get();
    slot->spawned = true;
    ++slot->life;
    return o;
}

void ObjectPool::Despawn(GameObject* clone, float delay) {
    if (!clone) return;
    Clone* c = Find(clone);
    if (!c) {
        m_world.Destroy(clone);  // not ours: it goes the ordinary way
        return;
    }
    if (!c->spawned) return;
    if (delay <= 0) return ReturnNow(*c);
    m_pending.push_back({clone, c->life, m_world.time().time() + delay});
}

void ObjectPool::ReturnNow(Clone& c) {
    GameObject* o = c.object.Get();
    c.spawned = false;
    if (!o || o->isDestroying()) return;
    o->SetActive(false);
    // Kept at the top level so that a temporary parent's end does not take the clone with it.
    o->transform().SetParent(nullptr, true);
}

void ObjectPool::AnimateTweens(World& world, float) {
    if (m_pending.empty()) return;
    const double now = world.time().time();
    // Swap-remove keeps this allocation-free; the order of returns within a frame follows due time.
    for (std::size_t i = 0; i < m_pending.size();) {
        Pending p = m_pending[i];
        if (now + 1e-9 < p.due) {
            ++i;
            continue;
        }
        m_pending[i] = m_pending.back();
        m_pending.pop_back();
        Clone* c = Find(p.object.Get());
        if (c && c->spawned && c->life == p.life) ReturnNow(*c);
    }
}

void ObjectPool::SceneUnloading(World&) {
    // The scene's clones go with it; their schedules and entries fall away once their handles
    // read as absent (clones that survive the load keep theirs).
    std::erase_if(m_clones, [](const Clone& c) { return !c.object; });
}

bool ObjectPool::IsSpawned(const GameObject* clone) const {
    const Clone* c = Find(clone);
    return c && c->spawned;
}

int ObjectPool::spawnedCount() const {
    int n = 0;
    for (const Clone& c : m_clones) n += c.spawned && c.object ? 1 : 0;
    return n;
}

int ObjectPool::pooledCount() const {
    int n = 0;
    for (const Clone& c : m_clones) n += !c.spawned && c.object ? 1 : 0;
    return n;
}

}  // namespace rb
