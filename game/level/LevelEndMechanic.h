// The row of score blocks behind the end trigger: lays the blocks out from the level-end
// settings, clears them, and records the furthest block the player entered.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/PoolUser.h"
#include "engine/core/Vector3.h"

namespace rb {
class Prefab;
}

namespace game {

class SOLevelEndSettings;

class LevelEndMechanic : public rb::Component, public rb::PoolUser {
  public:
    std::shared_ptr<const SOLevelEndSettings> LevelEndSettings;
    int SpawnNumber = 0;
    std::shared_ptr<const rb::Prefab> AchievementBlockPrefab;
    rb::Vector3 InitialStartDistance{};
    int lastEnteredBlockInt = 0;

    void SetValues();
    void ClearAll();
    void LastEnteredBlock(int EnterendBlockInt);
    void PlayerFinishedEndSequence() {}

    const char* TypeName() const override { return "LevelEndMechanic"; }

    void PoolNeeds(std::vector<Need>& out) const override;
};

}  // namespace game
