// A stand-alone ball dropping onto a platform: every physics step a simulated height and velocity
// take gravity and, below the platform's height, an undamped spring; every frame the object is
// drawn at that height (never below the platform) and its mesh squashed by the depth.
//
// The mesh stretch on the object is the modifier; its enabled flag is the modifier host's switch
// (the renderer skips a disabled stretch), turned off while the ball flies.
#pragma once

#include "engine/content/CheckedValue.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {
class MeshStretch;
}

namespace game {

class BouncingBall : public rb::Component {
  public:
    using Positive = rb::CheckedFloat<0, rb::kUnbounded, true>;

    float ground = 0;     // the platform's height read in the last physics step
    Positive radius = 1;  // the squash depth that gives a stretch amount of -1
    float vel = 0;
    float spring = 10;
    float py = 1;  // simulated height of the centre, world units
    Positive mass = 1;
    float timescale = 1;
    rb::Ref<rb::GameObject> GroundPlatform;

    const char* TypeName() const override { return "BouncingBall"; }
    float appliedStretch() const { return modValue; }

  protected:
    void FixedUpdate() override;
    void Update() override;

  private:
    float t = 0;
    float fy = 0;
    float amt = 0;
    float modValue = 0;
    rb::Ref<rb::MeshStretch> m_stretch;
};

}  // namespace game
