// The main menu screen: shown by the screen manager after every level load (activating its
// contents and playing its entrance list), hidden when the game starts or another screen opens
// (its exit list does the hiding).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class MainMenuUI : public rb::Component {
  public:
    rb::Ref<rb::GameObject> MainMenuContentsHolder;
    rb::FeedbackList EnableMMenuFeedback;
    rb::FeedbackList DisableMMenuFeedback;

    void EnableMainMenuUI();
    void DisableMainMenuUI();

    // Shown since the last enable, for tools and the built-in player.
    bool isShown() const { return m_shown; }

    const char* TypeName() const override { return "MainMenuUI"; }

  private:
    bool m_shown = false;
};

}  // namespace game
