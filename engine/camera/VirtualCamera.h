// A virtual camera: each frame (at the camera point of the frame) the live one with the highest
// priority runs its pipeline and the main camera takes the result.
//   Body     the position: the follow target's position + followOffset (world axes), damped;
//   Aim      the rotation: towards lookAt when set, else the virtual camera object's own rotation;
//   Noise    shakes added with AddShake, fading over their duration;
//   Finalize nothing of its own.
// After each stage every enabled VirtualCameraExtension on the same object may change the state.
#pragma once

#include <array>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace rb {

class GameObject;

class VirtualCamera : public Component {
  public:
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    Vector3 followOffset{0, 6, -10};
    Vector3 damping{0, 0, 0};  // seconds to close most of the gap, per axis; 0 follows at once
    int priority = 10;
    float fieldOfView = 60.0f;

    void SetFollowOffset(Vector3 offset) { followOffset = offset; }
    // A shake of the given amplitude (world units) that fades to nothing over `duration` seconds.
    void AddShake(float amplitude, float duration);

    // Runs the pipeline for this frame; `dt` is the frame's game time.
    void UpdatePipeline(float dt);
    const CameraState& state() const { return m_state; }
    // Jumps to the target with no damping at the next update (after a cut or a scene load).
    void Snap() { m_snap = true; }

    const char* TypeName() const override { return "VirtualCamera"; }

  protected:
    void OnEnable() override { m_snap = true; }

  private:
    struct Shake {
        float amplitude = 0;
        float duration = 0;
        float age = 0;
    };
    void RunExtensions(CameraStage stage, float dt);

    CameraState m_state;
    Vector3 m_base;  // the last body position, before noise
    bool m_snap = true;
    std::array<Shake, 8> m_shakes{};
    float m_noiseTime = 0;
};

// A pipeline extension: a component on the virtual camera's object that is called after each
// stage with the camera's mutable state.
class VirtualCameraExtension : public Component {
  public:
    virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                   float deltaTime) = 0;
};

}  // namespace rb
