#include "game/ui/UIManager.h"

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "game/flow/GameManager.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/PauseUI.h"
#include "game/ui/SettingsUI.h"

namespace game {

void UIManager::Awake() {
    UIMInstance = this;
    UI_MainMenuUI = GetComponentInChildren<MainMenuUI>();
    UI_Settings = GetComponentInChildren<SettingsUI>();
    UI_EndGame = GetComponentInChildren<EndGameUIs>();
    UI_PauseUI = GetComponentInChildren<PauseUI>();
    gm = GetComponentInParent<GameManager>();
    // The four screens and the game manager are the interface's own content: say what is missing.
    const char* missing = !UI_MainMenuUI ? "MainMenuUI"
                          : !UI_Settings ? "SettingsUI"
                          : !UI_EndGame  ? "EndGameUIs"
                          : !UI_PauseUI  ? "PauseUI"
                          : !gm          ? "GameManager (in its parents)"
                                         : nullptr;
    // Only the first missing item in the order above is named, so supplying it may bring up the
    // next one.
    if (missing) world().Log(std::string("UIManager on '") + gameObject().name + "' finds no " + missing);
}

// The callback captures this, so the subscription must not outlast the component: OnDisable ends
// it and sets the token to 0, which makes a second disable do nothing.
void UIManager::OnEnable() {
    m_sceneToken = world().SubscribeSceneLoaded([this](int index) { OnSceneLoaded(index); });
}

void UIManager::OnDisable() {
    if (m_sceneToken) world().UnsubscribeSceneLoaded(m_sceneToken);
    m_sceneToken = 0;
}

void UIManager::LevelStarted() {
    // The level played (its build index), so that a funnel of starts and finishes reads by level;
    // the count of advances in the session would name a different level for every player.
    if (auto* analytics = world().GetSystem<rb::Analytics>())
        analytics->LevelStarted(std::to_string(world().activeSceneIndex()));
}

void UIManager::LevelFinished(bool completed) {
    if (auto* analytics = world().GetSystem<rb::Analytics>())
        analytics->LevelFinished(completed, gm ? gm->LevelScore : 0);
}

void UIManager::OnSceneLoaded(int) {
    LevelStarted();
    DeactivateAllUI(-1, -1);
    // Only the latest load counts: a menu still waiting for an earlier load would come up less
    // than half a second after this one.
    if (m_menuRoutine) StopRoutine(m_menuRoutine);
    m_menuRoutine = StartRoutine(StartedNewScene());
    UIMInstance = this;
}

rb::Routine UIManager::StartedNewScene() {
    co_await rb::WaitSeconds{0.5};
    // Cleared before the menu opens, so that the next scene load does not try to stop a routine
    // that has already run its course.
    m_menuRoutine = 0;
    OnLoad_MainMenu();
}

// The numbers stand for the screens: 1 menu, 2 pause, 3 settings, 4 level won, 5 level lost. -1
// matches none of them, so (3, -1) leaves the settings alone and hides the other four, and (-1,
// -1) skips nothing.
void UIManager::DeactivateAllUI(int itemToSkip1, int itemToSkip2) {
    auto skip = [&](int n) { return n == itemToSkip1 || n == itemToSkip2; };
    if (!skip(1) && UI_MainMenuUI) UI_MainMenuUI->DisableMainMenuUI();
    if (!skip(2) && UI_PauseUI) UI_PauseUI->DisablePauseUI();
    if (!skip(3) && UI_Settings && UI_Settings->isActiveAndEnabled()) UI_Settings->DisableSettingsUI();
    if (!skip(4) && UI_EndGame) UI_EndGame->DisableGameWinUI();
    if (!skip(5) && UI_EndGame) UI_EndGame->DisableGameLoseUI();
}

void UIManager::OnLoad_MainMenu() {
    DeactivateAllUI(1, -1);
    if (UI_MainMenuUI) UI_MainMenuUI->EnableMainMenuUI();
    if (gm) gm->UnStartGame();
}

void UIManager::ButtonPress_OnLoad_StartGameUI() {
    OnLoad_StartGameUI();
}

void UIManager::OnLoad_StartGameUI() {
    DeactivateAllUI(2, -1);
    if (gm) gm->StartGame();
    if (UI_PauseUI) UI_PauseUI->EnablePauseUI();
    LevelStarted();
}

void UIManager::OnLoad_SettingsUI() {
    DeactivateAllUI(3, -1);
    if (UI_Settings) UI_Settings->EnableSettingsUI();
}

void UIManager::OnLoad_GameCompletedUI() {
    DeactivateAllUI(4, -1);
    if (UI_EndGame) UI_EndGame->EnableGameWinUI();
}

void UIManager::OnLoad_GameLostUI() {
    DeactivateAllUI(5, -1);
    if (UI_EndGame) UI_EndGame->EnableGameLoseUI();
}

void UIManager::ButtonPress_OnLoad_GameCompletedFinish() {
    LevelFinished(true);  // the number of the level just played: before the advance counts
    DeactivateAllUI(-1, -1);
    if (gm) gm->LoadNextLevel(true, ReentryMin, gm->LastLevelIndex, false);
    if (UI_EndGame) UI_EndGame->DisableGameWinUI();
}

void UIManager::ButtonPress_OnLoad_GameLostFinish() {
    RestartLevel();
}

void UIManager::RestartLevel() {
    // From the pause panel the play is given up: reported as not completed, as a loss is.
    LevelFinished(false);
    DeactivateAllUI(-1, -1);
    if (gm) gm->RestartLevel();
}

void UIManager::SetHaptics(bool Enable) {
    // The flag is the mute, like the sound's: true stops what is running (gamepad rumble too) and
    // keeps every later pattern still until false.
    auto* haptics = world().GetSystem<rb::Haptics>();
    if (!haptics) return;
    if (Enable) haptics->StopAll(true);
    haptics->SetEnabled(!Enable);
}

void UIManager::SetSound(bool Enable) {
    // The flag is the audio pause itself: true silences.
    if (auto* audio = world().GetSystem<rb::AudioSystem>()) audio->SetGlobalPause(Enable);
}

}  // namespace game
