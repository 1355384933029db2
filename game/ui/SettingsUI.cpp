/*
 * Shows and hides the panel on two flags: m_shown follows the enable and close calls and guards
 * the trace events, while isOpen decides whether the opening or closing list plays. Within this
 * class isOpen changes only through ChangeOpenBool, so OpenSettings called twice without it plays
 * the opening list twice.
 */
#include "game/ui/SettingsUI.h"

#include "engine/core/World.h"
#include "game/ui/UIManager.h"

namespace game {

void SettingsUI::Awake() {
    UIM = GetComponentInParent<UIManager>();
    // A sound switched off in an earlier run stays off; nothing stored leaves the sound on.
    if (const auto stored = world().settings().Find("UseSound"); stored && *stored == 0 && UIM)
        UIM->SetSound(true);
}

void SettingsUI::EnableSettingsUI() {
    rb::SettingsStore& s = world().settings();
    m_Haptics = s.GetInt("UseHaptics", 0) == 1;
    m_Sound = s.GetInt("UseSound", 0) == 1;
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

void SettingsUI::ToggleHapticsButton() {
    // The state before the flip picks the list: a switch that was on plays its off list, and 0 is
    // then stored.
    const bool wasOn = m_Haptics;
    m_Haptics = !m_Haptics;
    if (wasOn)
        FB_OFF_Haptics.Play();
    else
        FB_ON_Haptics.Play();
    world().settings().SetInt("UseHaptics", m_Haptics ? 1 : 0);
}

void SettingsUI::ToggleSoundButton() {
    const bool wasOn = m_Sound;
    m_Sound = !m_Sound;
    if (wasOn)
        FB_OFF_Sound.Play();
    else
        FB_ON_Sound.Play();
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
