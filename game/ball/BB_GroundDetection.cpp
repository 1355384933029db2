/*
 * Each frame casts a ray below the ball, moves the ground marker to the hit and derives the ball's
 * height from the marker. That height drives the squash window, while the separate grounded timers
 * decide when to ask BB_rigidbodyJump for a bounce.
 */
#include "game/ball/BB_GroundDetection.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BB_rigidbodyJump.h"
#include "game/movement/Wex_GroundDetection.h"

namespace game {

void BB_GroundDetection::Awake() {
    rb = GetComponent<::rb::Rigidbody>();
    gd = GetComponent<Wex_GroundDetection>();
    bbrbj = GetComponent<BB_rigidbodyJump>();
}

void BB_GroundDetection::Update() {
    const ::rb::Vector3 origin = transform().position();
    if (auto* physics = world().GetSystem<::rb::PhysicsWorld>()) {
        ::rb::RaycastHit hit;
        // The ray follows the ball's own down axis, whereas the height below is measured along
        // world y.
        if (physics->Raycast(origin, -transform().up(), ::rb::Mathf::Infinity, targetMask, hit, false,
                             rb.Get())) {
            m_markerPoint = hit.point + offsetFactor;
            m_hasMarkerPoint = true;
        }
    }
    PinMarker();
    // After a miss the height is measured against the last ground point.
    if (GroundPoint) DistanceBetweenHit = origin.y - GroundPoint->transform().position().y;
    GetJump();
    AnalyseDistances();
}

void BB_GroundDetection::PinMarker() {
    if (GroundPoint && m_hasMarkerPoint) GroundPoint->transform().SetPosition(m_markerPoint);
}

void BB_GroundDetection::GetJump() {
    if (!gd || !bbrbj) return;
    // May ask on several frames in a row; JumpImpulse refuses while a jump is running or the ball
    // is dead.
    if (gd->TimeGrounded > 0.05f) {
        bbrbj->JumpImpulse();
        return;
    }
    if (bbrbj->isPicked && gd->TimeSinceGrounded > 1.2f) bbrbj->RestartBounceLimiter(true);
}

// Two thresholds keep the window from flickering: with the defaults it opens at 0.85 while falling
// and stays open through the rebound until 1.6.
void BB_GroundDetection::AnalyseDistances() {
    if (!CloseToGround) {
        const bool falling = rb && rb->velocity().y < 0.0f;
        if (gd && gd->TimeSinceGrounded > 0.1f && falling && DistanceBetweenHit <= MinimumSquashDistance)
            CloseToGround = true;
        return;
    }
    if (DistanceBetweenHit >= MaxSquashDistance) CloseToGround = false;
}

}  // namespace game
