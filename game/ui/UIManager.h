// The screen manager: the one component that decides which interface screen is visible (main
// menu, pause, settings, level complete, level lost). It sits below the game manager's object and
// lives as long as it does. On every scene load it hides every screen and shows the main menu
// half a second of game time later; the start button marks the game started; gameplay asks it for
// the end screens, whose continue buttons advance or restart. It also reports level starts and
// ends to the analytics service and holds the global sound and haptics switches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class GameManager;
class MainMenuUI;
class PauseUI;
class EndGameUIs;
class SettingsUI;

class UIManager : public rb::Component {
  public:
    static inline rb::Ref<UIManager> UIMInstance;

    rb::Ref<GameManager> gm;
    rb::Ref<MainMenuUI> UI_MainMenuUI;
    rb::Ref<PauseUI> UI_PauseUI;
    rb::Ref<EndGameUIs> UI_EndGame;
    rb::Ref<SettingsUI> UI_Settings;
    // Past the last level play goes on from a random level from ReentryMin up to the last one
    // (the game manager's LastLevelIndex is the one place that counts the levels).
    int ReentryMin = 2;

    void ButtonPress_OnLoad_StartGameUI();
    void OnLoad_SettingsUI();
    void OnLoad_GameCompletedUI();
    void OnLoad_GameLostUI();
    void ButtonPress_OnLoad_GameCompletedFinish();
    void ButtonPress_OnLoad_GameLostFinish();
    void RestartLevel();  // the pause panel's RESTART: this level again from its start
    void SetHaptics(bool Enable);
    void SetSound(bool Enable);

    const char* TypeName() const override { return "UIManager"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void DeactivateAllUI(int itemToSkip1, int itemToSkip2);
    void OnLoad_MainMenu();
    void OnLoad_StartGameUI();
    void OnSceneLoaded(int buildIndex);
    rb::Routine StartedNewScene();
    void LevelStarted();
    void LevelFinished(bool completed);

    int m_sceneToken = 0;
    rb::RoutineId m_menuRoutine = 0;
};

}  // namespace game
