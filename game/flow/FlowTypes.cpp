/*
 * Binds type names used in content to the flow components, with the fields and operations content
 * may reach.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/GameManager.h"
#include "game/flow/LoadingSceneTransition.h"

namespace game {

void RegisterFlowTypes(rb::Registries& r) {
    // LastLevelIndex is the only field exposed; run state such as CurrentLevel stays with the
    // code.
    r.components.Register<GameManager>("GameManager")
        .Field("LastLevelIndex", &GameManager::LastLevelIndex)
        .Operation("StartGame", &GameManager::StartGame)
        .Operation("UnStartGame", &GameManager::UnStartGame)
        .Operation("LoadNextLevel", &GameManager::LoadNextLevel)
        .Operation("RestartLevel", &GameManager::RestartLevel);
    r.components.Register<LoadingSceneTransition>("LoadingSceneTransition");
}

}  // namespace game
