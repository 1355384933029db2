// Work whose only effect is the picture (turning a prop, facing a sign to the camera) need not be
// done when nothing is drawn (a headless run gathers nothing), nor for an object beyond the
// camera's sight. Work that moves a collider is play, not picture: it always runs.
#pragma once

namespace rb {

class Component;
class Focus;
class Transform;
class World;

// True when the world's renderer gathers nothing each frame (a headless run). A world without a
// renderer is not known to draw nothing: its picture-only work runs.
bool NothingDrawn(World& world);
// True when moving `t` moves nothing that physics watches: no collider or body on it or below it.
bool MovesOnlyWhatIsDrawn(const Transform& t);

// A component's answer to "is this frame's work on its object due?": when the world may draw and
// the object is in the camera's sight, or when moving it moves a collider. Work not due rests
// (Focus::Rest) until the camera's sight reaches it (nothing drawn: until the player is next to
// it) or the object moves; whether it moves a collider is looked at again on waking and every
// kRecheckFrames frames while awake (work that owes a turn catches it up then, so a collider
// that went live below stands where it would have).
class DrawnOnlyWork {
  public:
    static constexpr int kRecheckFrames = 15;
    bool Due(Component& c);
    // False once Due found that this world draws nothing: skipped work need not be caught up.
    bool mayDraw() const { return m_drawn != Drawn::No; }

  private:
    int m_recheckIn = 0;
    bool m_onlyDrawn = false;
    enum class Drawn : unsigned char { Unknown, Yes, No };
    Drawn m_drawn = Drawn::Unknown;  // the renderer is installed before any scene loads
    Focus* m_focus = nullptr;        // the world's, which lives as long as the world
};

}  // namespace rb
