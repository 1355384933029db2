// Reuses clones of templates. Spawn places a clone (a despawned one when there is one, otherwise
// a new instance) at a position and rotation under a parent; Despawn returns it after a delay of
// game time. A despawned clone is deactivated and kept; a reused one is activated again at its new
// place, so its enable step runs again (particles and animations restart) and its particle
// systems have their authored colours back.
//
// A scheduled despawn applies only to the life of the clone it was asked for: a clone that was
// despawned and spawned again in between is not taken back early by an old schedule.
//
// Once a scene has loaded, the pool makes the clones its users say they need (PoolUser): built
// and placed in the world inactive, not yet woken. The first spawn of such a clone places and
// activates it, so it wakes there as a new instance would. A spawn with a clone ready allocates
// nothing; the pool still grows when play needs more than was declared.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"
#include "engine/core/World.h"

namespace rb {

class ParticleSystem;
class TrailRenderer;

class ObjectPool final : public WorldSystem {
  public:
    explicit ObjectPool(World& world);

    // The world's pool, installed on first use.
    static ObjectPool& Of(World& world);

    // nullptr when the template is absent or cannot be placed (the world logs why).
    GameObject* Spawn(const std::shared_ptr<const Prefab>& prefab, Vector3 position = {},
                      Quaternion rotation = Quaternion::Identity(), Transform* parent = nullptr);
    // Returns the clone after `delay` seconds of game time (0: now). An object the pool did not
    // spawn is destroyed instead.
    void Despawn(GameObject* clone, float delay = 0);

    bool IsSpawned(const GameObject* clone) const;  // spawned and not yet returned
    int spawnedCount() const;
    int pooledCount() const;  // waiting for reuse

    // Makes clones of each template, inactive, until the world holds `count` of it (spawned or
    // not); false if the template cannot be placed (the world logs why).
    bool Prewarm(const std::shared_ptr<const Prefab>& prefab, int count);
    int cloneCount(const Prefab* prefab) const;  // the world's clones of it, spawned or not

    void AnimateTweens(World& world, float deltaTime) override;
    void SceneUnloading(World& world) override;
    void SceneLoaded(World& world) override;

  private:
    struct Clone {
        Ref<GameObject> object;
        const Prefab* prefab = nullptr;
        std::uint32_t life = 0;  // bumped by each spawn
        bool spawned = false;
        bool fresh = false;         // made ahead and never spawned: its root is still inactive
        bool activeOnSpawn = true;  // a fresh clone's root as its template has it
    };
    struct Pending {
        Ref<GameObject> object;
        std::uint32_t life = 0;
        double due = 0;
    };
    Clone* Find(const GameObject* o);
    const Clone* Find(const GameObject* o) const;
    void ReturnNow(Clone& c);
    Clone& Slot();
    void FillFromUsers();

    World& m_world;
    std::vector<std::shared_ptr<const Prefab>> m_prefabs;  // kept alive while clones exist
    std::vector<Clone> m_clones;
    std::vector<Pending> m_pending;
    std::vector<ParticleSystem*> m_particles;  // the lookups of a reused clone, kept
    std::vector<TrailRenderer*> m_trails;
    std::vector<PoolUser::Need> m_needs;
};

}  // namespace rb
