// One score block of the end run: its look, its index in the row, the report that the player
// reached it, and its celebration (title tweens and confetti).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoolUser.h"

namespace rb {
class MeshRenderer;
class WorldText;
class Prefab;
}  // namespace rb

namespace game {

class LevelEndMechanic;
class LevelEndWall;

class AchievementBlock : public rb::Component, public rb::PoolUser {
  public:
    int KeyIndex = 0;
    rb::Ref<rb::MeshRenderer> Mesh;
    rb::Ref<LevelEndWall> lvlEndWall;
    rb::Ref<rb::WorldText> TitleDisplay;
    rb::Ref<LevelEndMechanic> lem;
    std::shared_ptr<const rb::Prefab> Confetti;
    // The title's holder moves by this for each place in the row: a rising ladder of titles, so
    // that far titles seen along the row never cover each other.
    rb::Vector3 TitleStep = rb::Vector3::Zero();

    void SetData(rb::Color Mat, const std::string& DisplayText, int Key, LevelEndMechanic* Endbrain);
    void PlayerEntered();
    void doBlockFX();
    void OnTriggerEnter(rb::Collider& other) override;

    const char* TypeName() const override { return "AchievementBlock"; }

    void PoolNeeds(std::vector<Need>& out) const override;

  private:
    rb::Vector3 m_holderRest;
    bool m_holderRestKnown = false;
};

}  // namespace game
