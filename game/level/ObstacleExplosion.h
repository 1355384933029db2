// A breakable wall: ExplodeWall swaps the intact wall for its fragments and blasts them apart,
// with a pooled debris effect. Started by authored content (a sensor or a feedback list).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"
#include "engine/core/Vector3.h"

namespace rb {
class Fracture;
class Blast;
class Prefab;
}  // namespace rb

namespace game {

class ObstacleExplosion : public rb::Component, public rb::PoolUser {
  public:
    rb::Ref<rb::GameObject> AliveMesh;
    rb::Ref<rb::Fracture> FragmentedMesh;
    rb::Ref<rb::Blast> Bomb;
    std::shared_ptr<const rb::Prefab> DebrisFXPrefab;
    rb::Vector3 FXOffset{};

    void ExplodeWall();

    const char* TypeName() const override { return "ObstacleExplosion"; }

    void PoolNeeds(std::vector<Need>& out) const override;
};

}  // namespace game
