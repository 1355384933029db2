/*
 * Gives each gameplay moment one call that plays its feedback list at a world position, reached
 * through the static fx that Awake fills.
 */
#include "game/effects/FXManager.h"

#include "engine/core/GameObject.h"
#include "game/ui/UIManager.h"

namespace game {

rb::Ref<FXManager> FXManager::fx;

void FXManager::Awake() {
    // The first hub keeps the place: one that wakes while fx still refers to another does not
    // replace it.
    if (!fx) fx = this;
}

void FXManager::FX_BallLanded(rb::Vector3 Pos) {
    FB_BallLanded.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_AIEscape(rb::Vector3 Pos) {
    FB_AIEscape.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_AIDeath(rb::Vector3 Pos) {
    FB_AIDeath.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_StackPickUp(rb::Vector3 Pos) {
    FB_StackPickUp.PlayAt(Pos, 1.0f, false);
}

void FXManager::FX_PlayerDeath(rb::Vector3 Pos) {
    // Player death also brings up the lost-game UI, before its effect plays; without a UI manager
    // only the effect plays.
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameLostUI();
    FB_PlayerDeath.PlayAt(Pos, 1.0f, false);
}

// Switches the whole object of the speed lines on or off, not just their emission.
void FXManager::FXSpeedLines(bool enableSpeedLines) {
    if (SpeedLinesPFX) SpeedLinesPFX->gameObject().SetActive(enableSpeedLines);
}

}  // namespace game
