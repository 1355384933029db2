// A floor tile that dips once, shakes and spawns a pooled hit effect the first time the ball lands
// on it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"

namespace rb {
class Prefab;
}

namespace game {

class FloorInteraction : public rb::Component, public rb::PoolUser {
  public:
    bool doFX = true;
    rb::Ref<rb::GameObject> TopMesh;
    rb::Ref<rb::GameObject> BottomMesh;
    rb::Ref<rb::GameObject> FXSPawnPos;
    std::shared_ptr<const rb::Prefab> FloorHitFXPrefab;

    void SRHitEffects();
    void OnCollisionEnter(const rb::Collision& collision) override;

    const char* TypeName() const override { return "FloorInteraction"; }

    void PoolNeeds(std::vector<Need>& out) const override;

  protected:
    void Awake() override { doFX = true; }
};

}  // namespace game
