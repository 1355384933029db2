// The camera that the frame is drawn through: a perspective lens at its object's transform
// (looking along the object's forward), with the clear colour and the fog of the view.
// Screen points are pixels with the origin bottom-left, z the distance along the view direction.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace rb {

class World;

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 300.0f;
    Color backgroundColor{0.62f, 0.84f, 0.98f, 1};
    bool fog = true;
    Color fogColor{0.62f, 0.84f, 0.98f, 1};
    float fogStart = 35.0f;
    float fogEnd = 110.0f;

    // The main camera: the first live camera tagged "MainCamera", else the first live camera;
    // nullptr when there is none.
    static Camera* main(World& world);

    Vector2 pixelSize() const;  // the screen, from the world's input
    float aspect() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // A point on the near plane and the direction through the screen point.
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

    const char* TypeName() const override { return "Camera"; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace rb
