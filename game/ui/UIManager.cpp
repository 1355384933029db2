#include "game/ui/UIManager.h"

#include "engine/core/World.h"

namespace game {

rb::Ref<UIManager> UIManager::UIMInstance;

void UIManager::Awake() { UIMInstance = this; }

void UIManager::Show(const std::string& screen) {
    world().trace().Event("screen", {{"name", screen}, {"shown", true}});
}

void UIManager::OnLoad_GameCompletedUI() { Show("GameCompleted"); }

void UIManager::OnLoad_GameLostUI() { Show("GameLost"); }

}  // namespace game
