// The game manager: one instance lives for the whole run. It survives scene loads, refuses later
// duplicates, records on every scene load which level is active and how far the player has come,
// and advances to the next level or restarts the current one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class GameManager : public rb::Component {
  public:
    static rb::Ref<GameManager> GameManagerInstance;  // the first live instance

    bool GameStarted = false;
    int LevelScore = 0;  // level advances in this run of the app; never stored
    int LastLevelIndex = 7;
    int CurrentLevel = 0;
    int HighestLevel = 0;
    bool finishedLastLevel = false;

    void StartGame();
    void UnStartGame();
    void LoadNextLevel(bool RandomizeLevels, int Min, int Max, bool OnlyRandomlevels);
    void RestartLevel();
    // The level scenes are build indices 1 to LastLevelIndex - 1; later scenes are not levels.
    bool IsLevel(int buildIndex) const;

    const char* TypeName() const override { return "GameManager"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSceneLoaded(int buildIndex);
    void Load(int buildIndex);

    int m_sceneLoadedToken = 0;
    bool m_duplicate = false;
};

}  // namespace game
