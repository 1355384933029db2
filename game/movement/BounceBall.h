// A stand-alone bouncer: two float tweens of `CurrentY` that start each other (up to
// `JumpPower` eased by a curve, down to 0 by an ease) hold the object on its parent's local y axis.
// The loop runs for ever once started; `playOnStart` starts it on the first frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace game {

class BounceBall : public rb::Component {
  public:
    float JumpPower = 0;               // height of the peak, world units
    float JumpDuration = 0;            // seconds of the rise
    rb::AnimationCurve JumpAnimCurve;  // easing of the rise over normalised time
    float FallDuration = 0;
    rb::Ease FallEase = rb::Ease::Unset;
    float CurrentY = 0;  // written by the tweens, read every frame
    bool playOnStart = false;

    const char* TypeName() const override { return "BounceBall"; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void JumpUp();
    void OnJumpFinish();
};

}  // namespace game
