// The ball's height above the ground below it, the squash window, and the trigger of the bounce.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace rb {
class Rigidbody;
}

namespace game {

class BB_rigidbodyJump;
class Wex_GroundDetection;

class BB_GroundDetection : public ::rb::Component {
  public:
    ::rb::Ref<Wex_GroundDetection> gd;
    ::rb::Ref<BB_rigidbodyJump> bbrbj;
    ::rb::Ref<::rb::Rigidbody> rb;
    ::rb::LayerMask targetMask = ::rb::LayerMask::Everything();  // the ground layers
    ::rb::Vector3 offsetFactor{};
    ::rb::Ref<::rb::GameObject> GroundPoint;  // the ground marker
    float DistanceBetweenHit = 0.0f;
    float MinimumSquashDistance = 0.85f;
    float MaxSquashDistance = 1.6f;
    bool CloseToGround = false;

    void GetJump();
    void AnalyseDistances();

    const char* TypeName() const override { return "BB_GroundDetection"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void PinMarker();
    // Where the marker was last put, in world space. The template carries the marker under the
    // ball, so it is put back there every frame: between hits it stays where it was.
    ::rb::Vector3 m_markerPoint{};
    bool m_hasMarkerPoint = false;
};

}  // namespace game
