// Sets the height and distance of the virtual camera's follow offset every frame from two
// curves sampled at `Multiplier`, each scaled by its bound's max and held inside its bounds.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/tween/AnimationCurve.h"

namespace game {

class Wex_DynamicCamera : public rb::Component {
  public:
    const char* TypeName() const override { return "Wex_DynamicCamera"; }

    float Multiplier = 0;
    float yAbosulute = 0;
    float CurrentYOffzet = 0;
    float yMultiplier = 0;
    rb::AnimationCurve YCurve;
    rb::Vector2 MinMax_YOffset{};  // (min, max)
    float zAbosulute = 0;
    float CurrentZOffzet = 0;
    float zMultiplier = 0;
    rb::AnimationCurve ZCurve;
    rb::Vector2 MinMax_ZOffset{};

  protected:
    void Start() override;
    void Update() override;

  private:
    void UpdateCamera();
    rb::Ref<rb::VirtualCamera> vcam;
    // The part of the virtual camera that holds the follow offset: the camera itself here.
    rb::Ref<rb::VirtualCamera> transposer;
};

}  // namespace game
