/*
 * Turns gameplay moments into feedback played at the position the caller gives. Two operations
 * also touch the interface: a landing ball checks for an end screen to pick its list, and the
 * player's death opens the lost screen before its effect. Flight phases arrive as text and are
 * routed to the launch or landing operation.
 */
#include "game/effects/FXManager.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/UIManager.h"

namespace game {

rb::Ref<FXManager> FXManager::fx;

void FXManager::Awake() {
    if (!fx) fx = this;
}

bool FXManager::EndScreenShown() const {
    // With no UI manager or no end-game UI set, no end screen counts as shown.
    const UIManager* ui = UIManager::UIMInstance.Get();
    const EndGameUIs* end = ui ? ui->UI_EndGame.Get() : nullptr;
    return end && (end->isLevelCompleteUI || end->isLevelLostUI);
}

void FXManager::FX_BallLanded(rb::Vector3 Pos) {
    // A ball still bouncing behind the end screen is seen, not heard.
    (EndScreenShown() ? FB_BallLandedBehindEnd : FB_BallLanded).PlayAt(Pos, 1.0f, false);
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
    // A missing UI manager skips the lost screen only; the death effect still plays.
    if (UIManager* ui = UIManager::UIMInstance.Get()) ui->OnLoad_GameLostUI();
    FB_PlayerDeath.PlayAt(Pos, 1.0f, false);
}

void FXManager::FX_FlightPhase(const char* phase, rb::Vector3 Pos) {
    // A string_view must not be built from a null pointer; it also makes == compare characters,
    // not addresses.
    const std::string_view p = phase ? phase : "";
    if (p == "launch") FX_FlightLaunch(Pos);
    if (p == "end") FX_FlightLanding(Pos);
}
void FXManager::FX_FlightLaunch(rb::Vector3 Pos) {
    FB_FlightLaunch.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_FlightLanding(rb::Vector3 Pos) {
    FB_FlightLanding.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_TrampolineTakeoff(rb::Vector3 Pos) {
    FB_TrampolineTakeoff.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_WallBreak(rb::Vector3 Pos) {
    FB_WallBreak.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_TileDip(rb::Vector3 Pos) {
    FB_TileDip.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_AIDive(rb::Vector3 Pos) {
    FB_AIDive.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_StackDeath(rb::Vector3 Pos) {
    FB_StackDeath.PlayAt(Pos, 1.0f, false);
}
void FXManager::FX_ScoreBlock(rb::Vector3 Pos) {
    FB_ScoreBlock.PlayAt(Pos, 1.0f, false);
}

void FXManager::FXSpeedLines(bool enableSpeedLines) {
    // Switches the whole object, so anything else on it goes on and off too.
    if (SpeedLinesPFX) SpeedLinesPFX->gameObject().SetActive(enableSpeedLines);
}

}  // namespace game
