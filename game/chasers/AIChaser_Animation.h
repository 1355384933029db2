// A chaser's animation side; it raises the class-wide escape event when the player escapes it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class AIChaser_Animation : public rb::Component {
  public:
    using AIEscaped = std::function<void()>;
    // The one class-wide event of the game: raised once per chaser that the player escapes.
    static int SubscribeEscape(AIEscaped handler);
    static void UnsubscribeEscape(int token);
    static void RaiseEscape();

    const char* TypeName() const override { return "AIChaser_Animation"; }

  private:
    static std::vector<std::pair<int, AIEscaped>>& Listeners();
};

}  // namespace game
