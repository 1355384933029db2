// Whether the held pointer plays the ball. A press counts only when it begins in play: the level
// started from its menu (a scene without a game manager has no menu and is always in play), the
// game not paused, and not on an interface control. A press that began otherwise never drives
// nor steers, however long it is held or dragged; the next press may.
#pragma once

namespace rb {
class World;
}

namespace game {

class PlayPress {
  public:
    // Asked once a frame or more (the answer holds for the frame).
    bool Held(rb::World& world);

  private:
    bool m_inPlay = false;  // the press held now began in play
};

}  // namespace game
