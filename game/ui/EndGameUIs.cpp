/*
 * Runs the win and lose screens along two matching paths: enabling activates the contents and
 * plays the entrance behind a flag, disabling clears the flag and plays the reset list. Until that
 * flag is cleared, the entrance cannot play again.
 */
#include "game/ui/EndGameUIs.h"

#include "engine/core/World.h"
#include "game/ui/UIManager.h"

namespace game {

void EndGameUIs::Awake() {
    uim = GetComponentInParent<UIManager>();
}

// Writes an event only on a change, so resetting a hidden screen traces nothing. The state is
// remembered even while tracing is off, so turning it on later reports no old change.
void EndGameUIs::Traced(const char* screen, bool& was, bool now) {
    if (was != now && world().trace().enabled())
        world().trace().Event("screen", {{"name", screen}, {"shown", now}});
    was = now;
}

void EndGameUIs::EnableGameWinUI() {
    // Done before the flag is checked, so a repeated request still reactivates the contents.
    if (rb::GameObject* o = GameWinContentsHolder.Get()) o->SetActive(true);
    OnLevelCompletedUI();
}

void EndGameUIs::OnLevelCompletedUI() {
    if (isLevelCompleteUI) return;
    isLevelCompleteUI = true;
    Traced("GameCompleted", m_winTraced, true);
    FB_OnLevelCompleted.Play();
}

// The contents object is not deactivated here; hiding is left to the reset list.
void EndGameUIs::DisableGameWinUI() {
    isLevelCompleteUI = false;
    Traced("GameCompleted", m_winTraced, false);
    FB_Reset_OnLevelCompleted.Play();
}

void EndGameUIs::Reset_LevelCompletedUI() {
    DisableGameWinUI();
}

void EndGameUIs::EnableGameLoseUI() {
    if (rb::GameObject* o = GameLostContentsHolder.Get()) o->SetActive(true);
    OnLevelLostUI();
}

void EndGameUIs::OnLevelLostUI() {
    if (isLevelLostUI) return;
    isLevelLostUI = true;
    Traced("GameLost", m_lostTraced, true);
    FB_OnLevelLose.Play();
}

void EndGameUIs::DisableGameLoseUI() {
    isLevelLostUI = false;
    Traced("GameLost", m_lostTraced, false);
    FB_Reset_OnLevelLose.Play();
}

void EndGameUIs::Reset_LevelLostUI() {
    DisableGameLoseUI();
}

void EndGameUIs::ButtonClickContinue_LevelCompleted() {
    if (uim) uim->ButtonPress_OnLoad_GameCompletedFinish();
}

void EndGameUIs::ButtonClickContinue_LevelLost() {
    if (uim) uim->ButtonPress_OnLoad_GameLostFinish();
}

}  // namespace game
