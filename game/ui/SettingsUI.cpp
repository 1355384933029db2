#include "game/ui/SettingsUI.h"

#include "engine/core/World.h"
#include "game/ui/UIManager.h"

namespace game {

void SettingsUI::Awake() {
    UIM = GetComponentInParent<UIManager>();
    // What an earlier run switched off stays off from the start.
    LoadStoredSwitches();
}

void SettingsUI::LoadStoredSwitches() {
    // 1 on, 0 off; nothing stored is the state a fresh install plays in: both on. What is read is
    // put in effect at once, so a switch never shows another state than the one the game is in.
    rb::SettingsStore& s = world().settings();
    m_Haptics = s.GetInt("UseHaptics", 1) == 1;
    m_Sound = s.GetInt("UseSound", 1) == 1;
    EnableHaptics(!m_Haptics);
    EnableSound(!m_Sound);
}

void SettingsUI::EnableSettingsUI() {
    LoadStoredSwitches();
    if (rb::GameObject* o = ContentsHolder.Get()) o->SetActive(true);
    if (!m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "Settings"}, {"shown", true}});
    m_shown = true;
    OpenSettings();
}

void SettingsUI::DisableSettingsUI() {
    if (rb::GameObject* o = ContentsHolder.Get()) o->SetActive(false);
    CloseSettings();
}

void SettingsUI::OpenSettings() {
    if (!isOpen) OpenSettingsFB.Play();
}

void SettingsUI::CloseSettings() {
    if (m_shown && world().trace().enabled())
        world().trace().Event("screen", {{"name", "Settings"}, {"shown", false}});
    m_shown = false;
    if (isOpen) CloseSettingsFB.Play();
}

void SettingsUI::ChangeOpenBool(bool trueFalse) {
    isOpen = trueFalse;
}

// A switch takes effect itself, not through its lists: switched on it works before its switch-on
// list plays (so the list's own click or buzz is felt), switched off after its switch-off list.
void SettingsUI::ToggleHapticsButton() {
    const bool wasOn = m_Haptics;
    m_Haptics = !m_Haptics;
    if (wasOn) {
        FB_OFF_Haptics.Play();
        EnableHaptics(true);
    } else {
        EnableHaptics(false);
        FB_ON_Haptics.Play();
    }
    world().settings().SetInt("UseHaptics", m_Haptics ? 1 : 0);
}

void SettingsUI::ToggleSoundButton() {
    const bool wasOn = m_Sound;
    m_Sound = !m_Sound;
    if (wasOn) {
        FB_OFF_Sound.Play();
        EnableSound(true);
    } else {
        EnableSound(false);
        FB_ON_Sound.Play();
    }
    world().settings().SetInt("UseSound", m_Sound ? 1 : 0);
}

void SettingsUI::EnableHaptics(bool ShouldEnable) {
    HapticsEnabled = ShouldEnable;
    if (UIM) UIM->SetHaptics(ShouldEnable);
}

// The flag reaches the audio pause unchanged through UIManager::SetSound, so true silences the
// sound and false lets it play.
void SettingsUI::EnableSound(bool ShouldEnable) {
    SoundEnabled = ShouldEnable;
    if (UIM) UIM->SetSound(ShouldEnable);
}

}  // namespace game
