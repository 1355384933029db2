// A pipeline extension of the virtual camera that pins chosen axes of the camera's position to
// stored values after the body and final stages, with a lane shift on keys A and D that tweens
// the pinned x from lane to lane.
#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/tween/Ease.h"

namespace game {

class Wex_cameraLock : public rb::VirtualCameraExtension {
  public:
    const char* TypeName() const override { return "Wex_cameraLock"; }

    bool freezeX = false;
    float m_XPosition = 0;
    bool freezeY = false;
    float m_YPosition = 0;
    bool freezeZ = false;
    float m_ZPosition = 0;
    int Lane = 0;
    float LaneBasedPos = 0;
    float Duration = 0;
    rb::Ease EaseType = rb::Ease::Linear;

    void PostPipelineStage(rb::VirtualCamera& vcam, rb::CameraStage stage, rb::CameraState& state,
                           float deltaTime) override;

  protected:
    void Update() override;

  private:
    void SetLane();
};

}  // namespace game
