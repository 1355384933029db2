#include "game/ui/UIManager.h"

#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "game/flow/GameManager.h"

namespace game {

void UIManager::Awake() {
    UIMInstance = this;
    gm = GetComponentInParent<GameManager>();
}

void UIManager::OnEnable() {
    m_sceneToken = world().SubscribeSceneLoaded([this](int index) { OnSceneLoaded(index); });
}

void UIManager::OnDisable() {
    if (m_sceneToken) world().UnsubscribeSceneLoaded(m_sceneToken);
    m_sceneToken = 0;
}

void UIManager::OnSceneLoaded(int) {
    UIMInstance = this;
    Show(Screen::None);
    if (auto* analytics = world().GetSystem<rb::Analytics>())
        analytics->LevelStarted(std::to_string(gm ? gm->LevelScore : 0));
}

void UIManager::Show(Screen screen) {
    auto trace = [this](const char* name, bool shown) {
        world().trace().Event("screen", {{"name", name}, {"shown", shown}});
    };
    if (m_shown == Screen::Completed && screen != Screen::Completed) trace("GameCompleted", false);
    if (m_shown == Screen::Lost && screen != Screen::Lost) trace("GameLost", false);
    if (screen == Screen::Completed) trace("GameCompleted", true);
    if (screen == Screen::Lost) trace("GameLost", true);
    if (GameCompletedScreen) GameCompletedScreen->SetActive(screen == Screen::Completed);
    if (GameLostScreen) GameLostScreen->SetActive(screen == Screen::Lost);
    m_shown = screen;
}

void UIManager::OnLoad_GameCompletedUI() {
    Show(Screen::Completed);
}

void UIManager::OnLoad_GameLostUI() {
    Show(Screen::Lost);
}

void UIManager::ButtonPress_OnLoad_GameCompletedFinish() {
    if (auto* analytics = world().GetSystem<rb::Analytics>())
        analytics->LevelFinished(true, gm ? gm->LevelScore : 0);
    Show(Screen::None);
    if (gm) gm->LoadNextLevel(true, 2, 6, false);
}

void UIManager::ButtonPress_OnLoad_GameLostFinish() {
    if (auto* analytics = world().GetSystem<rb::Analytics>())
        analytics->LevelFinished(false, gm ? gm->LevelScore : 0);
    Show(Screen::None);
    if (gm) gm->RestartLevel();
}

}  // namespace game
