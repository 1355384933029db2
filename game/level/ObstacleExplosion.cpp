/*
 * Swaps the intact wall for its fragments, sets off the blast, then adds the debris and hub
 * effects at one shared point. Every part is optional, so a wall without fragments or a bomb still
 * shows the rest.
 */
#include "game/level/ObstacleExplosion.h"

#include "engine/core/World.h"
#include "engine/fx/Blast.h"
#include "engine/fx/Fracture.h"
#include "engine/fx/ObjectPool.h"
#include "game/effects/FXManager.h"

namespace game {

void ObstacleExplosion::ExplodeWall() {
    rb::Fracture* fragments = FragmentedMesh.Get();
    if (fragments) {
        // The fragments must be active and prepared before Bomb detonates, or the blast would go
        // off while they are still switched off.
        fragments->gameObject().SetActive(true);
        fragments->Prepare();
    }
    if (AliveMesh) AliveMesh->SetActive(false);
    if (Bomb) Bomb->Detonate(0);
    const rb::Vector3 at =
        (fragments ? fragments->transform().position() : transform().position()) + FXOffset;
    rb::ObjectPool& pool = rb::ObjectPool::Of(world());
    if (rb::GameObject* debris = pool.Spawn(DebrisFXPrefab, at, rb::Quaternion::Identity(), &transform()))
        pool.Despawn(debris, 3.0f);
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_WallBreak(at);
    if (world().trace().enabled())
        world().trace().Event("wall", {{"object", gameObject().name}, {"phase", "exploded"}});
}

void ObstacleExplosion::PoolNeeds(std::vector<Need>& out) const {
    out.push_back({DebrisFXPrefab, 1, &transform()});
}

}  // namespace game
