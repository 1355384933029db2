// Where the player's attention is: the main camera, and the object the live virtual camera follows
// (remembered after the camera lets it go, as long as it lives). Per-object work whose effect only
// matters close to the player (a sensor that waits for the ball, a prop that turns) asks Near()
// or InSight() and sleeps beyond; it keeps whatever it owes (a detection to lose, a turn to catch
// up) so that waking later gives what running all along would have given.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"

namespace rb {

class CameraSystem;

class Focus final : public WorldSystem {
  public:
    // Room added to every reach: the travel of a focus between a test and the next (a ball at
    // 60 units a second moves 1 a frame) and the extent of the colliders tested, many times over.
    static constexpr float kMargin = 8.0f;

    // The world's focus, joined on first use.
    static Focus& Of(World& world);

    // True when `p` lies within reach + kMargin of the main camera or of the followed object;
    // true as well when neither is known (nothing to sleep against).
    bool Near(Vector3 p, float reach);
    // Near enough to the main camera to be drawn: within its far plane, plus kMargin for the
    // object's own size; true when there is no camera.
    bool InSight(Vector3 p);

    explicit Focus(World& world) : m_world(world) {}

  private:
    // Where the focus points stand, found once per frame and per physics step.
    void Refresh();

    World& m_world;
    CameraSystem* m_cameras = nullptr;
    Ref<GameObject> m_target;  // the last object the live virtual camera followed
    std::int64_t m_frame = -1;
    double m_stepTime = -1;
    bool m_inStep = false;
    Vector3 m_points[2];
    int m_pointCount = 0;
    Vector3 m_camera;
    float m_sight = 0;  // the main camera's far plane; 0: no camera
};

}  // namespace rb
