// The two screens that close a level: level complete and level lost. Each has a contents object,
// an entrance list that plays once per showing however often the screen is asked for, and a
// reset list that puts it back into its hidden state. The continue buttons go to the screen
// manager, which reports the result and loads the next level or this one again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class UIManager;

class EndGameUIs : public rb::Component {
  public:
    rb::Ref<rb::GameObject> GameWinContentsHolder;
    rb::Ref<rb::GameObject> GameLostContentsHolder;
    rb::Ref<UIManager> uim;
    rb::FeedbackList FB_OnLevelCompleted;
    rb::FeedbackList FB_Reset_OnLevelCompleted;
    rb::FeedbackList FB_OnLevelLose;
    rb::FeedbackList FB_Reset_OnLevelLose;
    bool isLevelCompleteUI = false;
    bool isLevelLostUI = false;

    void EnableGameWinUI();
    void OnLevelCompletedUI();
    void DisableGameWinUI();
    void Reset_LevelCompletedUI();
    void EnableGameLoseUI();
    void OnLevelLostUI();
    void DisableGameLoseUI();
    void Reset_LevelLostUI();
    void ButtonClickContinue_LevelCompleted();
    void ButtonClickContinue_LevelLost();

    const char* TypeName() const override { return "EndGameUIs"; }

  protected:
    void Awake() override;

  private:
    void Traced(const char* screen, bool& was, bool now);
    bool m_winTraced = false;
    bool m_lostTraced = false;
};

}  // namespace game
