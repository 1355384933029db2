/*
 * Publishes the interface's components and feedbacks under string names, pairing each name with a
 * member pointer: Field entries expose data, Operation entries expose methods. Entries chain onto
 * the type registered just before them. Components go into the components registry, while the
 * feedbacks go through rb::RegisterFeedback with the whole set of registries. The strings are
 * separate from the C++ names, so renaming a member does not rename its entry.
 */
#include "game/ui/UiTypes.h"

#include "engine/feedback/FeedbackList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/EndGameUIs.h"
#include "game/ui/GameInfoText.h"
#include "game/ui/InGameUI.h"
#include "game/ui/KeysOnly.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/PauseUI.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UICallFeedback.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISoundFeedback.h"
#include "game/ui/UISwitchView.h"
#include "game/ui/UITweenFeedback.h"
#include "game/ui/progressBar.h"

namespace game {

// Holds the member pointer as a compile-time constant, which the InGameUI registration below
// passes in place of a member address written there.
struct InGameUIFields {
    static constexpr auto InGameScoreCounter = &InGameUI::InGameScoreCounter;
};

void RegisterUiTypes(rb::Registries& r) {
    // Has to be a reference: a copy would collect the component entries and be lost on return.
    auto& c = r.components;
    // ReentryMin is the one field, since Awake finds the game manager and the four screens by
    // searching parents and children. SetHaptics and SetSound take the mute flag, so a caller
    // passing true silences.
    c.Register<UIManager>("UIManager")
        .Field("ReentryMin", &UIManager::ReentryMin)
        .Operation("ButtonPress_OnLoad_StartGameUI", &UIManager::ButtonPress_OnLoad_StartGameUI)
        .Operation("OnLoad_SettingsUI", &UIManager::OnLoad_SettingsUI)
        .Operation("OnLoad_GameCompletedUI", &UIManager::OnLoad_GameCompletedUI)
        .Operation("OnLoad_GameLostUI", &UIManager::OnLoad_GameLostUI)
        .Operation("ButtonPress_OnLoad_GameCompletedFinish",
                   &UIManager::ButtonPress_OnLoad_GameCompletedFinish)
        .Operation("ButtonPress_OnLoad_GameLostFinish", &UIManager::ButtonPress_OnLoad_GameLostFinish)
        .Operation("RestartLevel", &UIManager::RestartLevel)
        .Operation("SetHaptics", &UIManager::SetHaptics)
        .Operation("SetSound", &UIManager::SetSound);
    c.Register<KeysOnly>("KeysOnly").Field("m_graphic", &KeysOnly::m_graphic);
    c.Register<MainMenuUI>("MainMenuUI")
        .Field("MainMenuContentsHolder", &MainMenuUI::MainMenuContentsHolder)
        .Field("EnableMMenuFeedback", &MainMenuUI::EnableMMenuFeedback)
        .Field("DisableMMenuFeedback", &MainMenuUI::DisableMMenuFeedback)
        .Operation("EnableMainMenuUI", &MainMenuUI::EnableMainMenuUI)
        .Operation("DisableMainMenuUI", &MainMenuUI::DisableMainMenuUI);
    // UIM has no entry because Awake assigns it. SetTimeFreeze has none either: FreezeTime and
    // UnFreezeTime reach it with fixed arguments, scale 0 or 1 after 0.1 s, and leave the panel
    // state alone, unlike StartPause and EndPause.
    c.Register<PauseUI>("PauseUI")
        .Field("ContentsHolder", &PauseUI::ContentsHolder)
        .Field("PauseButton", &PauseUI::PauseButton)
        .Field("OpenPauseFB", &PauseUI::OpenPauseFB)
        .Field("ClosePauseFB", &PauseUI::ClosePauseFB)
        .Operation("EnablePauseUI", &PauseUI::EnablePauseUI)
        .Operation("DisablePauseUI", &PauseUI::DisablePauseUI)
        .Operation("StartPause", &PauseUI::StartPause)
        .Operation("EndPause", &PauseUI::EndPause)
        .Operation("FreezeTime", &PauseUI::FreezeTime)
        .Operation("UnFreezeTime", &PauseUI::UnFreezeTime);
    // isOpen is no field here; ChangeOpenBool is the operation that sets it, and SettingsUI's
    // other methods only read it. OpenSettings plays its list while isOpen is false, CloseSettings
    // while it is true, so the closing list stays silent until something has called
    // ChangeOpenBool(true). EnableHaptics and EnableSound take the mute flag and store nothing;
    // the two toggles also write the setting.
    c.Register<SettingsUI>("SettingsUI")
        .Field("ContentsHolder", &SettingsUI::ContentsHolder)
        .Field("OpenSettingsFB", &SettingsUI::OpenSettingsFB)
        .Field("CloseSettingsFB", &SettingsUI::CloseSettingsFB)
        .Field("FB_ON_Haptics", &SettingsUI::FB_ON_Haptics)
        .Field("FB_OFF_Haptics", &SettingsUI::FB_OFF_Haptics)
        .Field("FB_ON_Sound", &SettingsUI::FB_ON_Sound)
        .Field("FB_OFF_Sound", &SettingsUI::FB_OFF_Sound)
        .Operation("EnableSettingsUI", &SettingsUI::EnableSettingsUI)
        .Operation("DisableSettingsUI", &SettingsUI::DisableSettingsUI)
        .Operation("OpenSettings", &SettingsUI::OpenSettings)
        .Operation("CloseSettings", &SettingsUI::CloseSettings)
        .Operation("ChangeOpenBool", &SettingsUI::ChangeOpenBool)
        .Operation("ToggleHapticsButton", &SettingsUI::ToggleHapticsButton)
        .Operation("ToggleSoundButton", &SettingsUI::ToggleSoundButton)
        .Operation("EnableHaptics", &SettingsUI::EnableHaptics)
        .Operation("EnableSound", &SettingsUI::EnableSound);
    // UIManager also calls the enable and disable methods directly, and on a scene load it calls
    // both disable methods whether or not an end screen is up.
    c.Register<EndGameUIs>("EndGameUIs")
        .Field("GameWinContentsHolder", &EndGameUIs::GameWinContentsHolder)
        .Field("GameLostContentsHolder", &EndGameUIs::GameLostContentsHolder)
        .Field("FB_OnLevelCompleted", &EndGameUIs::FB_OnLevelCompleted)
        .Field("FB_Reset_OnLevelCompleted", &EndGameUIs::FB_Reset_OnLevelCompleted)
        .Field("FB_OnLevelLose", &EndGameUIs::FB_OnLevelLose)
        .Field("FB_Reset_OnLevelLose", &EndGameUIs::FB_Reset_OnLevelLose)
        .Operation("EnableGameWinUI", &EndGameUIs::EnableGameWinUI)
        .Operation("DisableGameWinUI", &EndGameUIs::DisableGameWinUI)
        .Operation("Reset_LevelCompletedUI", &EndGameUIs::Reset_LevelCompletedUI)
        .Operation("EnableGameLoseUI", &EndGameUIs::EnableGameLoseUI)
        .Operation("DisableGameLoseUI", &EndGameUIs::DisableGameLoseUI)
        .Operation("Reset_LevelLostUI", &EndGameUIs::Reset_LevelLostUI)
        .Operation("ButtonClickContinue_LevelCompleted", &EndGameUIs::ButtonClickContinue_LevelCompleted)
        .Operation("ButtonClickContinue_LevelLost", &EndGameUIs::ButtonClickContinue_LevelLost);
    c.Register<InGameUI>("InGameUI").Field("InGameScoreCounter", InGameUIFields::InGameScoreCounter);
    c.Register<progressBar>("progressBar")
        .Field("mask", &progressBar::mask)
        .Field("fill", &progressBar::fill)
        .Field("color", &progressBar::color)
        .Field("PlayerTransform", &progressBar::PlayerTransform)
        .Field("EndPointTransform", &progressBar::EndPointTransform)
        .Field("StartPointTransform", &progressBar::StartPointTransform);
    c.Register<GameInfoText>("GameInfoText")
        .Field("info", &GameInfoText::info)
        .Field("format", &GameInfoText::format);
    // The field "which" is an enum with names in rb::EnumNames<game::SettingsSwitch>; their order
    // there follows the enumerators, Haptics as 0 and Sound as 1, and has to change with them.
    c.Register<UISwitchView>("UISwitchView")
        .Field("settings", &UISwitchView::settings)
        .Field("which", &UISwitchView::which)
        .Field("knob", &UISwitchView::knob)
        .Field("knobOff", &UISwitchView::knobOff)
        .Field("knobOn", &UISwitchView::knobOn)
        .Field("track", &UISwitchView::track)
        .Field("onColor", &UISwitchView::onColor)
        .Field("offColor", &UISwitchView::offColor)
        .Field("label", &UISwitchView::label)
        .Field("onText", &UISwitchView::onText)
        .Field("offText", &UISwitchView::offText)
        .Field("speed", &UISwitchView::speed);

    // onlyIfShown is inherited from UIFeedback, yet each feedback type here lists it itself; a new
    // UIFeedback type needs its own entry to offer the condition by name.
    rb::RegisterFeedback<UITweenFeedback>(r, "UITween")
        .Field("onlyIfShown", &UITweenFeedback::onlyIfShown)
        .Field("kind", &UITweenFeedback::kind)
        .Field("target", &UITweenFeedback::target)
        .Field("from", &UITweenFeedback::from)
        .Field("to", &UITweenFeedback::to)
        .Field("fromCurrent", &UITweenFeedback::fromCurrent)
        .Field("color", &UITweenFeedback::color)
        .Field("duration", &UITweenFeedback::duration)
        .Field("ease", &UITweenFeedback::ease)
        .Field("unscaled", &UITweenFeedback::unscaled)
        .Field("deactivateAtEnd", &UITweenFeedback::deactivateAtEnd);
    rb::RegisterFeedback<UISoundFeedback>(r, "UISound")
        .Field("onlyIfShown", &UISoundFeedback::onlyIfShown)
        .Field("sound", &UISoundFeedback::sound)
        .Field("volume", &UISoundFeedback::volume);
    // PlayFeedback tests onlyIfShown before it reaches PlayUI, so an item whose screen is hidden
    // or locked never gets to its call.
    rb::RegisterFeedback<UICallFeedback>(r, "UICall")
        .Field("onlyIfShown", &UICallFeedback::onlyIfShown)
        .Field("call", &UICallFeedback::call);
}

}  // namespace game
