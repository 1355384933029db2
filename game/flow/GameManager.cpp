#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

rb::Ref<GameManager> GameManager::GameManagerInstance;

void GameManager::Awake() {
    if (GameManagerInstance && GameManagerInstance.Get() != this) {
        // A later copy (and the interface below it) gives way to the first.
        m_duplicate = true;
        world().Destroy(&gameObject());
        return;
    }
    GameManagerInstance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void GameManager::OnEnable() {
    if (m_duplicate) return;
    m_sceneLoadedToken = world().SubscribeSceneLoaded([this](int index) { OnSceneLoaded(index); });
}

void GameManager::OnDisable() {
    if (m_sceneLoadedToken) world().UnsubscribeSceneLoaded(m_sceneLoadedToken);
    m_sceneLoadedToken = 0;
}

void GameManager::StartGame() {
    GameStarted = true;
}

void GameManager::UnStartGame() {
    GameStarted = false;
}

void GameManager::OnSceneLoaded(int buildIndex) {
    rb::SettingsStore& s = world().settings();
    GameStarted = false;
    s.SetInt("CurrentIndex", buildIndex);
    const int current = s.GetInt("CurrentIndex", 1);
    // Only a level counts as progress: a scene past the levels (a demo, a test ground) stored as
    // the highest would send every later start to a random level.
    if (IsLevel(current) && current >= s.GetInt("HighestIndex", 1)) s.SetInt("HighestIndex", current);
    CurrentLevel = s.GetInt("CurrentIndex", 0);
    HighestLevel = s.GetInt("HighestIndex", 1);
}

void GameManager::LoadNextLevel(bool RandomizeLevels, int Min, int Max, bool OnlyRandomlevels) {
    ++LevelScore;
    const int candidate = CurrentLevel + 1;
    if (candidate < LastLevelIndex && !OnlyRandomlevels) {
        Load(candidate);
        return;
    }
    finishedLastLevel = true;
    if (!RandomizeLevels) {
        Load(CurrentLevel);
        return;
    }
    // The upper bound is excluded. A range that holds no level (or one reaching past the build)
    // must not crash or load a scene that does not exist: fall back to replaying the current one.
    const int sceneCount = world().sceneSource() ? world().sceneSource()->SceneCount() : 0;
    const int upper = std::min({LastLevelIndex, Max, sceneCount});
    const int lower = std::max(Min, 1);
    if (lower >= upper) {
        world().Log("no level in the random range [" + std::to_string(Min) + ", " +
                    std::to_string(std::min(LastLevelIndex, Max)) + "); replaying level " +
                    std::to_string(CurrentLevel));
        Load(CurrentLevel);
        return;
    }
    // The re-entry is another level than the one just played, when the range holds another.
    const bool skipCurrent = CurrentLevel >= lower && CurrentLevel < upper && upper - lower > 1;
    int pick = world().random().Range(lower, skipCurrent ? upper - 1 : upper);
    if (skipCurrent && pick >= CurrentLevel) ++pick;
    Load(pick);
}

bool GameManager::IsLevel(int buildIndex) const {
    return buildIndex >= 1 && buildIndex < LastLevelIndex;
}

void GameManager::RestartLevel() {
    Load(CurrentLevel);
}

void GameManager::Load(int buildIndex) {
    world().LoadScene(buildIndex);
}

}  // namespace game
