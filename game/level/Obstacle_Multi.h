// A variant obstacle: shows one of its variants, chosen at the start of the level.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Obstacle_Multi : public rb::Component {
  public:
    bool doRandom = true;
    rb::Ref<rb::GameObject> DisplayValue;  // the editing label, hidden at run time
    int m_InitialIndex = 0;
    int ActiveIndex = 0;
    std::vector<rb::Ref<rb::GameObject>> ObstacleTypes;

    // The property over m_InitialIndex: reading it shows the index on the label; writing it shows
    // the index held so far, then stores the new one.
    int InitialIndex();
    void SetInitialIndex(int value);
    void EnableObstacle();
    void DisableAllObstacles();
    int GetRandomIndex();

    const char* TypeName() const override { return "Obstacle_Multi"; }

  protected:
    void Start() override { EnableObstacle(); }
};

}  // namespace game
