/*
 * Turns key presses, a departing player and calls from other code into a pause panel and a time
 * scale of 0 or 1. The panel state changes at once, while the scale and m_isPaused normally follow
 * a tenth of a second later through SetTimeFreeze, so the two can briefly disagree.
 */
#include "game/ui/PauseUI.h"

#include "engine/core/World.h"
#include "game/ui/UIManager.h"

namespace game {

void PauseUI::Awake() {
    UIM = GetComponentInParent<UIManager>();
}

void PauseUI::Update() {
    const rb::Input& in = world().input();
    const bool left = in.playerLeft();
    if (!left && !in.GetKeyDown(rb::Key::Escape) && !in.GetKeyDown(rb::Key::P)) return;
    const rb::GameObject* button = PauseButton.Get();
    if (!button || !button->activeInHierarchy()) return;  // only while a level is played
    if (left) {
        // A player who left is not there to see a tenth of a second more: it stops now.
        if (m_panelOpen) return;
        world().SetTimeScale(0);
        m_isPaused = true;
        StartPause();
        return;
    }
    // The toggle reads m_panelOpen, not m_isPaused, which lags: a second press 0.05 s after the
    // first already closes the panel.
    if (m_panelOpen)
        EndPause();
    else
        StartPause();
}

rb::Routine PauseUI::SetTimeFreeze(int TimeScale, float WaitTime) {
    // The wait has to be in real time: at scale 0 a wait on game time would never end, and
    // EndPause could not resume.
    co_await rb::WaitRealSeconds{WaitTime};
    world().SetTimeScale(static_cast<float>(TimeScale));
    if (TimeScale == 1) m_isPaused = false;
    if (TimeScale == 0) m_isPaused = true;
    if (world().trace().enabled())
        world().trace().Event(
            "time_scale",
            {{"scale", TimeScale}, {"real", world().time().unscaledTime()}, {"paused", m_isPaused}});
}

void PauseUI::TracePanel(bool open) {
    if (open != m_panelOpen && world().trace().enabled())
        world().trace().Event("screen", {{"name", "PausePanel"}, {"shown", open}});
    m_panelOpen = open;
}

void PauseUI::StartPause() {
    TracePanel(true);
    OpenPauseFB.Play();
    StartRoutine(SetTimeFreeze(0, 0.1f));
}

void PauseUI::EndPause() {
    TracePanel(false);
    ClosePauseFB.Play();
    StartRoutine(SetTimeFreeze(1, 0.1f));
}

void PauseUI::FreezeTime() {
    StartRoutine(SetTimeFreeze(0, 0.1f));
}

void PauseUI::UnFreezeTime() {
    StartRoutine(SetTimeFreeze(1, 0.1f));
}

void PauseUI::EnablePauseUI() {
    if (rb::GameObject* o = ContentsHolder.Get()) o->SetActive(true);
    if (rb::GameObject* o = PauseButton.Get()) o->SetActive(true);
    if (!m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "Pause"}, {"shown", true}});
    m_shown = true;
    ClosePauseFB.Play();
    EndPause();
}

void PauseUI::DisablePauseUI() {
    if (rb::GameObject* o = ContentsHolder.Get()) o->SetActive(false);
    // Hiding the screen resumes time too; otherwise a restart from the pause panel would leave
    // UIManager's half-second game-time wait for the menu stuck at scale 0.
    EndPause();
    if (rb::GameObject* o = PauseButton.Get()) o->SetActive(false);
    if (m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "Pause"}, {"shown", false}});
    m_shown = false;
}

}  // namespace game
