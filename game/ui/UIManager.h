// The screen manager as the rest of the game reaches it: it reports level starts and ends to the
// analytics service and shows the level-complete and level-lost screens, whose continue buttons
// advance to the next level or restart this one. It sits below the game manager's object and
// lives as long as it does.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class GameManager;

class UIManager : public rb::Component {
  public:
    static inline rb::Ref<UIManager> UIMInstance;

    rb::Ref<GameManager> gm;
    rb::Ref<rb::GameObject> GameCompletedScreen;
    rb::Ref<rb::GameObject> GameLostScreen;

    void OnLoad_GameCompletedUI();
    void OnLoad_GameLostUI();
    void ButtonPress_OnLoad_GameCompletedFinish();
    void ButtonPress_OnLoad_GameLostFinish();

    // Whether an end-of-level screen is up (the built-in player reads it).
    bool endScreenShown() const { return m_shown != Screen::None; }

    const char* TypeName() const override { return "UIManager"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    enum class Screen { None, Completed, Lost };
    void Show(Screen screen);
    void OnSceneLoaded(int buildIndex);

    Screen m_shown = Screen::None;
    int m_sceneToken = 0;
};

}  // namespace game
