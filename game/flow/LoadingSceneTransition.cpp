#include "game/flow/LoadingSceneTransition.h"

#include "engine/core/World.h"

namespace game {

void LoadingSceneTransition::Start() {
    const int highest = world().settings().GetInt("HighestIndex", 1);
    // Past the levels every build has, resume at a random one of them. A stored value below 1
    // (an edited or salvaged file) would reload this boot scene forever: start at level 1.
    const int levels = LevelCount < 1 ? 1 : LevelCount;
    if (highest > levels)
        world().LoadScene(world().random().Range(1, levels + 1));
    else
        world().LoadScene(highest < 1 ? 1 : highest);
}

}  // namespace game
