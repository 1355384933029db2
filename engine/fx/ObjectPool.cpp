#include "engine/fx/ObjectPool.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace rb {

ObjectPool::ObjectPool(World& world) : m_world(world) {
    m_pending.reserve(64);
    m_particles.reserve(16);
    m_trails.reserve(16);
}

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
        if (!c.fresh) {
            o->GetComponentsInChildren(m_particles, true);
            for (ParticleSystem* ps : m_particles) {
                ps->Clear();
                ps->RestoreAuthoredColors();  // a recolouring belonged to the last life
            }
            o->GetComponentsInChildren(m_trails, true);
            for (TrailRenderer* tr : m_trails) tr->Clear();
        }
        c.spawned = true;
        ++c.life;
        // A clone made ahead wakes now, as a new instance would; its root keeps the template's flag.
        const bool active = !c.fresh || c.activeOnSpawn;
        c.fresh = false;
        o->SetActive(active);
        return o;
    }
    GameObject* o = m_world.Instantiate(*prefab, position, rotation, parent);
    if (!o) return nullptr;
    if (std::find(m_prefabs.begin(), m_prefabs.end(), prefab) == m_prefabs.end()) m_prefabs.push_back(prefab);
    Clone& slot = Slot();
    slot.object = o;
    slot.prefab = prefab.get();
    slot.spawned = true;
    slot.fresh = false;
    ++slot.life;
    return o;
}

ObjectPool::Clone& ObjectPool::Slot() {
    // Reuse a slot whose clone is gone before growing.
    auto slot = std::find_if(m_clones.begin(), m_clones.end(), [](const Clone& c) { return !c.object; });
    if (slot != m_clones.end()) return *slot;
    return m_clones.emplace_back();
}

int ObjectPool::cloneCount(const Prefab* prefab) const {
    int n = 0;
    for (const Clone& c : m_clones) {
        const GameObject* o = c.object.Get();
        n += c.prefab == prefab && o && !o->isDestroying() ? 1 : 0;
    }
    return n;
}

bool ObjectPool::Prewarm(const std::shared_ptr<const Prefab>& prefab, int count) {
    if (!prefab) return false;
    for (int have = cloneCount(prefab.get()); have < count; ++have) {
        StagedObjects staged;
        std::string error;
        if (!prefab->Stage(staged, error) || staged.empty()) {
            m_world.Log("cannot place template '" + prefab->name() + "': " + error);
            return false;
        }
        GameObject* root = staged.front().get();
        const bool activeOnSpawn = root->activeSelf();
        root->SetActive(false);  // not in a world yet: nothing wakes, now or when adopted
        m_world.Adopt(std::move(staged));
        if (std::find(m_prefabs.begin(), m_prefabs.end(), prefab) == m_prefabs.end())
            m_prefabs.push_back(prefab);
        Clone& c = Slot();
        c.object = root;
        c.prefab = prefab.get();
        c.spawned = false;
        c.fresh = true;
        c.activeOnSpawn = activeOnSpawn;
    }
    return true;
}

void ObjectPool::FillFromUsers() {
    // The clones made in one round may use the pool themselves (a score block throws confetti),
    // so the users are asked again until nothing more is needed. The bounds keep a template that
    // spawns itself from filling the memory.
    constexpr int kRounds = 4, kMostPerTemplate = 256;
    for (int round = 0; round < kRounds; ++round) {
        m_needs.clear();
        for (const auto& o : m_world.objects()) {
            if (o->isDestroying()) continue;
            for (const auto& c : o->components()) {
                if (const PoolUser* user = TypeCast<PoolUser>(c.get())) user->PoolNeeds(m_needs);
                for (const PoolUser* part : c->poolParts()) part->PoolNeeds(m_needs);
            }
        }
        bool made = false;
        for (const PoolUser::Need& n : m_needs)  // the same room each round: asked again, it stays
            if (n.parent && n.count > 0) n.parent->ReserveChildren(static_cast<std::size_t>(n.count));
        for (std::size_t i = 0; i < m_needs.size(); ++i) {
            const Prefab* p = m_needs[i].prefab.get();
            if (!p || std::any_of(m_needs.begin(), m_needs.begin() + static_cast<std::ptrdiff_t>(i),
                                  [p](const PoolUser::Need& n) { return n.prefab.get() == p; }))
                continue;  // none, or summed where first named
            int want = 0;
            for (std::size_t j = i; j < m_needs.size(); ++j)
                if (m_needs[j].prefab.get() == p) want += std::max(0, m_needs[j].count);
            want = std::min(want, kMostPerTemplate);
            if (cloneCount(p) >= want) continue;
            Prewarm(m_needs[i].prefab, want);
            made = true;
        }
        if (!made) break;
    }
    m_needs.clear();
}

void ObjectPool::SceneLoaded(World&) {
    FillFromUsers();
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
