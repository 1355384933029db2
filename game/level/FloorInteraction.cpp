/*
 * Turns the first contact with a "BasketBall" object, or a direct call of SRHitEffects, into the
 * tile's dip, its mesh tweens, a pooled effect and a hub effect. doFX is the latch on both routes:
 * it is cleared before the effects start, and Awake sets it again.
 */
#include "game/level/FloorInteraction.h"

#include "engine/core/World.h"
#include "engine/fx/ObjectPool.h"
#include "engine/physics/Collision.h"
#include "engine/tween/TweenSystem.h"
#include "game/effects/FXManager.h"

namespace game {

void FloorInteraction::OnCollisionEnter(const rb::Collision& collision) {
    if (doFX && collision.gameObject && collision.gameObject->CompareTag("BasketBall")) SRHitEffects();
}

void FloorInteraction::SRHitEffects() {
    // Content can call this operation without a collision, so the latch is tested here as well as
    // in OnCollisionEnter.
    if (!doFX) return;
    doFX = false;
    rb::TweenSystem& tweens = rb::TweenSystem::Of(world());
    // A jump count of 0 is raised to one jump by the tween.
    tweens.Jump(transform(), transform().position(), -0.3f, 0, 0.15f, false);
    if (TopMesh) tweens.LocalJump(TopMesh->transform(), rb::Vector3::Zero(), -0.2f, 0, 0.2f, false);
    if (BottomMesh) tweens.ShakeScale(BottomMesh->transform(), 0.4f, {0.25f, 0, 0}, 10, 10, true);
    rb::ObjectPool& pool = rb::ObjectPool::Of(world());
    const rb::Vector3 at = FXSPawnPos ? FXSPawnPos->transform().position() : transform().position();
    if (rb::GameObject* fx = pool.Spawn(FloorHitFXPrefab, at, rb::Quaternion::Identity(), &transform()))
        pool.Despawn(fx, 2.0f);
    if (FXManager* hub = FXManager::fx.Get()) hub->FX_TileDip(at);
    if (world().trace().enabled())
        world().trace().Event("floor", {{"object", gameObject().name}, {"phase", "hit"}});
}

void FloorInteraction::PoolNeeds(std::vector<Need>& out) const {
    // Names the same prefab and parent that SRHitEffects passes to Spawn; change the two together.
    out.push_back({FloorHitFXPrefab, 1, &transform()});
}

}  // namespace game
