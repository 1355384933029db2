// The settings panel with its two switches, haptics and sound. A switch flips its state, puts it
// in effect through the screen manager's global switches (EnableHaptics, EnableSound), plays its
// switch-on or switch-off list and stores the new state ("UseHaptics", "UseSound": 1 on, 0 off,
// nothing stored on). The stored states are put in effect when the interface wakes and read
// again each time the panel is shown.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackList.h"

namespace game {

class UIManager;

class SettingsUI : public rb::Component {
  public:
    rb::Ref<rb::GameObject> ContentsHolder;
    rb::Ref<UIManager> UIM;
    rb::FeedbackList OpenSettingsFB;
    rb::FeedbackList CloseSettingsFB;
    rb::FeedbackList FB_ON_Haptics;
    rb::FeedbackList FB_OFF_Haptics;
    rb::FeedbackList FB_ON_Sound;
    rb::FeedbackList FB_OFF_Sound;
    bool isOpen = false;
    bool HapticsEnabled = false;
    bool SoundEnabled = false;

    void EnableSettingsUI();
    void DisableSettingsUI();
    void OpenSettings();
    void CloseSettings();
    void ChangeOpenBool(bool trueFalse);
    void ToggleHapticsButton();
    void ToggleSoundButton();
    // The flag is the mute: true silences (haptics: also stops what is running), false undoes it.
    void EnableHaptics(bool ShouldEnable);
    void EnableSound(bool ShouldEnable);

    // The switch states, for the switches' look.
    bool hapticsOn() const { return m_Haptics; }
    bool soundOn() const { return m_Sound; }

    const char* TypeName() const override { return "SettingsUI"; }

  protected:
    void Awake() override;

  private:
    void LoadStoredSwitches();

    bool m_Haptics = true;
    bool m_Sound = true;
    bool m_shown = false;
};

}  // namespace game
