#include "game/flow/Level.h"

#include "engine/core/GameObject.h"
#include "game/level/Obstacle_Multi.h"

namespace game {

void Level::Start() {
    // Direct children only, in scene order; grandchildren choose on their own first frame.
    const std::vector<rb::Transform*> children = transform().children();
    for (rb::Transform* child : children)
        if (auto* multi = child->gameObject().GetComponent<Obstacle_Multi>()) multi->EnableObstacle();
}

}  // namespace game
