// Marks the in-game display (the level number and the distance bar while a level is played) and
// holds its score counter.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class InGameUI : public rb::Component {
  public:
    const char* TypeName() const override { return "InGameUI"; }

  private:
    friend struct InGameUIFields;
    rb::Ref<rb::GameObject> InGameScoreCounter;
};

}  // namespace game
