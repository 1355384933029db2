/*
 * Reacts to the ball entering the wall: it celebrates the enclosing score block, then asks the UI
 * for the completed screen. A wall outside a block logs that instead, and the screen is still
 * requested.
 */
#include "game/level/LevelEndWall.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/AchievementBlock.h"
#include "game/ui/UIManager.h"

namespace game {

void LevelEndWall::OnTriggerEnter(rb::Collider& other) {
    if (other.gameObject().CompareTag("BasketBall")) DestroyBlock(other);
}

void LevelEndWall::DestroyBlock(rb::Collider&) {
    if (auto* block = GetComponentInParent<AchievementBlock>())
        block->doBlockFX();
    else
        world().Log("LevelEndWall: " + gameObject().name + " sits outside a score block");
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameCompletedUI();
}

}  // namespace game
