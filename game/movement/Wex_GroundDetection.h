// Turns the kit's ground detector into the few ground facts the ball relies on: grounded now,
// the grounded and airborne timers, the slope of the ground and its layer. It also passes the
// detector's facts through, so that game components depend on this component alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/motion/GroundDetector.h"
#include "engine/physics/LayerMask.h"

namespace rb {
class Collider;
class Rigidbody;
}  // namespace rb

namespace game {

class Wex_GroundDetection : public rb::Component {
  public:
    const char* TypeName() const override { return "Wex_GroundDetection"; }

    rb::Ref<rb::GroundDetector> groundDetection;  // looked up on creation on this object
    bool isOnPlatform = false;
    bool isSliding = false;
    float SlopeFacingDirection = 0;
    bool movingUp = false;
    bool movingDown = false;
    float TimeSinceGrounded = 0;  // seconds
    float TimeGrounded = 0;       // seconds
    rb::LayerMask HitLayer{0};    // the layer number itself, not a bit
    rb::Quaternion targetGroundRotation{0, 0, 0, 0};

    // The detector's latest facts.
    bool isOnGround() const;
    bool isValidGround() const;
    rb::Vector3 groundPoint() const;
    rb::Vector3 groundNormal() const;
    rb::Vector3 surfaceNormal() const;
    float groundDistance() const;
    rb::Collider* groundCollider() const;
    rb::Rigidbody* groundRigidbody() const;
    bool isOnLedgeSolidSide() const;
    bool isOnLedgeEmptySide() const;
    float ledgeDistance() const;
    bool isOnStep() const;
    float stepHeight() const;
    bool isOnSlope() const;
    float groundAngle() const;

    bool isGrounded() const;
    bool wasGrounded() const;  // of the detection that the latest one replaced
    bool wasOnGround() const;

    bool GetGroundedInfo();
    void ResetGroundInfo();
    void SlopeDirection();
    void SinceGrounded();

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    const rb::GroundHit& Hit() const;
};

}  // namespace game
