// A chaser's presentation: its animation triggers ("Move", "Dive", "Die"), the drop into its
// ragdoll, and the one-time reward when the player escapes it, announced through the class-wide
// escape event.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace rb {
class Animator;
class Ragdoll;
}  // namespace rb

namespace game {

class AIChaser_Animation : public ::rb::Component {
  public:
    ::rb::Ref<::rb::Animator> anim;
    ::rb::Ref<::rb::Ragdoll> pm;
    bool isDead = false;
    bool escaped = false;

    void Anim_Move();
    void Anim_Dive();
    void Anim_Die();       // once: "Die" and the ragdoll
    void EscapedAIDive();  // once: the event, the escape effect and "+1" at the ball
    void Ragdollify();

    using AIEscaped = std::function<void()>;
    // The one class-wide event of the game: raised once per chaser that the player escapes.
    static int SubscribeEscape(AIEscaped handler);
    static void UnsubscribeEscape(int token);
    static void RaiseEscape();

    const char* TypeName() const override { return "AIChaser_Animation"; }

  private:
    void Trigger(const char* name);
    static std::vector<std::pair<int, AIEscaped>>& Listeners();
};

}  // namespace game
