#include "game/flow/LoadingSceneTransition.h"

#include "engine/core/World.h"
#include "game/flow/GameManager.h"

namespace game {

void LoadingSceneTransition::Start() {
    const int highest = world().settings().GetInt("HighestIndex", 1);
    // The levels are the game manager's (the boot scene carries it), so the count is written in
    // one place. Past them, resume at a random one of them. A stored value below 1 (an edited or
    // salvaged file) would reload this boot scene forever: start at level 1.
    const GameManager* gm = GameManager::GameManagerInstance.Get();
    const int counted = gm ? gm->LastLevelIndex - 1 : kMinimumLevels;
    const int levels = counted < 1 ? 1 : counted;
    if (highest > levels)
        world().LoadScene(world().random().Range(1, levels + 1));
    else
        world().LoadScene(highest < 1 ? 1 : highest);
}

}  // namespace game
