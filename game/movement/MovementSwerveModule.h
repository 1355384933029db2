// A stand-alone swerve: while the pointer is held its horizontal movement in raw pixels moves a
// target point sideways within fixed world bounds, and every physics step the object is
// smooth-damped towards it; optionally a mesh leans with the target's sideways position.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace game {

class MovementSettingsModule;

class MovementSwerveModule : public rb::Component {
  public:
    float speed = 0.15f;                  // world units per pixel
    float smoothFactor = 0.1f;            // smooth time, seconds
    rb::Vector2 m_Boundary{-5.0f, 5.0f};  // world x bounds of the target (min, max)
    bool rotateMesh = false;
    rb::Ref<rb::GameObject> rotateMeshTransform;  // the mesh to lean
    float rotationFactor = 0;                     // degrees per unit of target x
    float rotationLimits = 0;                     // degrees either way
    float rotationSpeed = 0;                      // interpolation rate per second
    bool autoResetRotation = false;

    // Leans the mesh towards the angle of the target's x (or towards zero).
    void RotateMe(bool RotateToZero);

    const char* TypeName() const override { return "MovementSwerveModule"; }
    rb::Vector3 targetPoint() const { return m_target; }
    bool isMoving() const { return m_moving; }

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void Move();

    rb::Vector3 m_lastPointer{};
    rb::Vector3 m_pointerMovement{};
    rb::Vector3 m_target{};
    rb::Vector3 m_velocity{};
    bool m_moving = false;
    rb::Quaternion m_targetLean = rb::Quaternion::Identity();
    rb::Ref<MovementSettingsModule> m_settings;  // looked up, not read
};

}  // namespace game
