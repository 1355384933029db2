// The built-in player for --autoplay. It holds the pointer to drive, lets go when the next
// landing would miss the floor, sways gently from side to side with small drags, and presses
// continue on the end-of-level screens, so a run plays through levels without a person.
#pragma once

#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace rb {
class World;
}
namespace game {

class BasketBallBrain;

class AutoplayInput final : public rb::InputSource {
  public:
    explicit AutoplayInput(rb::World& world) : m_world(world) {}
    void Poll(rb::InputFrame& frame, double realTime) override;

  private:
    // Whether to hold: holding when the next landing, driven on, finds floor; letting go when only
    // braking does; holding on when neither does (committing to the jump).
    bool ShouldHold(game::BasketBallBrain* brain) const;
    // The player's ball, looked up again only when the one held is gone (a new level).
    game::BasketBallBrain* Ball();
    // On a menu or an end screen: lets go and taps its button after a short look; true while
    // such a screen is up.
    bool PressScreenButtons(rb::InputFrame& frame, double realTime);
    // Whether the level has been started from the menu.
    static bool GameStarted();

    rb::World& m_world;
    rb::Ref<game::BasketBallBrain> m_ball;
    double m_nextTap = 0;
    float m_pointerX = -1;
};

}  // namespace game
