// The in-game pause button and the pause panel. Pausing and resuming go through the time scale:
// each change waits a tenth of a second of real time, then sets the scale to 0 or 1. Escape and
// P open and close the panel while the pause button is up; a player who leaves the game (the
// window or page goes away) finds it paused, with the panel open.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class UIManager;

class PauseUI : public rb::Component {
  public:
    rb::Ref<rb::GameObject> ContentsHolder;
    rb::Ref<rb::GameObject> PauseButton;
    rb::Ref<UIManager> UIM;
    rb::FeedbackList OpenPauseFB;
    rb::FeedbackList ClosePauseFB;

    bool isPaused() const { return m_isPaused; }
    void SetIsPaused(bool paused) { m_isPaused = paused; }

    void EnablePauseUI();
    void DisablePauseUI();
    void StartPause();
    void EndPause();
    void FreezeTime();
    void UnFreezeTime();
    rb::Routine SetTimeFreeze(int TimeScale, float WaitTime);

    const char* TypeName() const override { return "PauseUI"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void TracePanel(bool open);
    bool m_isPaused = false;
    bool m_panelOpen = false;  // StartPause came last (the keys toggle on it)
    bool m_shown = false;      // the pause screen is up
};

}  // namespace game
