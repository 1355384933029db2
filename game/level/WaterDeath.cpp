#include "game/level/WaterDeath.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/ui/UIManager.h"

namespace game {

void WaterDeath::OnTriggerEnter(rb::Collider& other) {
    if (other.gameObject().CompareTag("Player")) GameOverSequence(other);
    if (other.gameObject().CompareTag("BasketBall")) GameOverSequence(other);
}

void WaterDeath::GameOverSequence(rb::Collider&) {
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameLostUI();
}

}  // namespace game
