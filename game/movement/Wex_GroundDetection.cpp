/*
 * On each physics step this derives the slope, refreshes the detector and then advances the
 * timers. The ground getters read through Hit, so their answers change as soon as DetectGround has
 * run, which is why the order of the three calls matters. With no detector on the object the
 * getters answer from a default hit.
 */
#include "game/movement/Wex_GroundDetection.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
// Hit returns a reference, so its fallback has to outlive the call; a local object would not.
const rb::GroundHit kNoGround{};
}

void Wex_GroundDetection::Awake() {
    groundDetection = GetComponent<rb::GroundDetector>();
}

const rb::GroundHit& Wex_GroundDetection::Hit() const {
    const rb::GroundDetector* d = groundDetection.Get();
    return d ? d->groundHit() : kNoGround;
}

bool Wex_GroundDetection::isOnGround() const {
    return Hit().isOnGround;
}
bool Wex_GroundDetection::isValidGround() const {
    return Hit().isValidGround;
}
rb::Vector3 Wex_GroundDetection::groundPoint() const {
    return Hit().point;
}
rb::Vector3 Wex_GroundDetection::groundNormal() const {
    return Hit().normal;
}
rb::Vector3 Wex_GroundDetection::surfaceNormal() const {
    return Hit().surfaceNormal;
}
float Wex_GroundDetection::groundDistance() const {
    return Hit().distance;
}
rb::Collider* Wex_GroundDetection::groundCollider() const {
    return Hit().collider.Get();
}
rb::Rigidbody* Wex_GroundDetection::groundRigidbody() const {
    return Hit().rigidbody.Get();
}
bool Wex_GroundDetection::isOnLedgeSolidSide() const {
    return Hit().isOnLedgeSolidSide;
}
bool Wex_GroundDetection::isOnLedgeEmptySide() const {
    return Hit().isOnLedgeEmptySide;
}
float Wex_GroundDetection::ledgeDistance() const {
    return Hit().ledgeDistance;
}
bool Wex_GroundDetection::isOnStep() const {
    return Hit().isOnStep;
}
float Wex_GroundDetection::stepHeight() const {
    return Hit().stepHeight;
}
bool Wex_GroundDetection::isOnSlope() const {
    return Hit().isOnSlope;
}
float Wex_GroundDetection::groundAngle() const {
    return Hit().groundAngle;
}

// Both flags are required: ground that is touched but not valid counts as on ground, yet not as
// grounded.
bool Wex_GroundDetection::isGrounded() const {
    return isOnGround() && isValidGround();
}

bool Wex_GroundDetection::wasGrounded() const {
    const rb::GroundDetector* d = groundDetection.Get();
    return d && d->previousHit().isOnGround && d->previousHit().isValidGround;
}

bool Wex_GroundDetection::wasOnGround() const {
    const rb::GroundDetector* d = groundDetection.Get();
    return d && d->previousHit().isOnGround;
}

// Clears the old facts before detecting, and returns the grounded state of the new detection.
bool Wex_GroundDetection::GetGroundedInfo() {
    rb::GroundDetector* d = groundDetection.Get();
    if (d) d->ResetGroundInfo();
    isOnPlatform = false;
    isSliding = false;
    if (d) d->DetectGround();
    // Written only when a collider was found, so HitLayer keeps the last ground's layer in the
    // air. Layer 8 is stored as 8, not as 1 << 8.
    if (const rb::Collider* c = groundCollider())
        HitLayer.value = static_cast<std::uint32_t>(c->gameObject().layer);
    return isGrounded();
}

// The timers, HitLayer and the slope fields keep their values.
void Wex_GroundDetection::ResetGroundInfo() {
    if (rb::GroundDetector* d = groundDetection.Get()) d->ResetGroundInfo();
    isOnPlatform = false;
    isSliding = false;
}

void Wex_GroundDetection::SlopeDirection() {
    // Reads the ground of the previous detection: this runs before the new one.
    const rb::Quaternion rotation = groundAngle() < 5.0f
                                        ? rb::Quaternion::Identity()
                                        : rb::Quaternion::FromToRotation(rb::Vector3::Up(), surfaceNormal());
    targetGroundRotation = rotation;
    // This is a quaternion component, not an angle: ground falling 30 degrees towards +Z gives sin
    // 15°, about 0.26, and sets movingDown. The two flags are opposites, so level ground, with x
    // at 0, reports movingUp.
    SlopeFacingDirection = rotation.x;
    movingDown = rotation.x > 0.0f;
    movingUp = !movingDown;
}

// Each call adds a whole frame time to one timer and zeroes the other, so a second call in the
// same step counts that time twice.
void Wex_GroundDetection::SinceGrounded() {
    const float step = world().time().deltaTime();
    if (isGrounded()) {
        TimeGrounded += step;
        TimeSinceGrounded = 0;
    } else {
        TimeSinceGrounded += step;
        TimeGrounded = 0;
    }
}

void Wex_GroundDetection::FixedUpdate() {
    SlopeDirection();
    GetGroundedInfo();
    // Runs after the detection, so a landing zeroes TimeSinceGrounded in the same step.
    SinceGrounded();
}

}  // namespace game
