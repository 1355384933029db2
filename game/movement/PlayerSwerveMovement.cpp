#include "game/movement/PlayerSwerveMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
// The frame the swerve was tuned at: a frame's movement counts for 1/60 s over one physics step.
// The ticks run before Update, so a frame's target is eased by the next frame's steps: when that
// frame runs several, they share it; when it runs none, the target waits, owed, for a frame that
// does. Either way a drag swerves as far whatever the frames' lengths.
constexpr float kReferenceFrame = 1.0f / 60.0f;
}  // namespace

rb::Vector3 PlayerSwerveMovement::Pointer() const {
    const rb::Vector2 p = world().input().referencePointerPosition();
    return {p.x, p.y, 0.0f};
}

void PlayerSwerveMovement::Update() {
    // A new touch measures no movement in its first frame, wherever the last one ended.
    if (world().input().GetPointerDown()) lastMouseDelta = Pointer();
    const bool held = m_press.Held(world());
    if (AllowMovement) Move(held);
}

void PlayerSwerveMovement::Move(bool DualMovement) {
    if (!DualMovement) {
        isMoving = false;
        return;
    }
    Delta = Pointer() - lastMouseDelta;
    const float frame = world().time().deltaTime();
    const float step = world().time().fixedDeltaTime();
    const float share = frame > 0 ? kReferenceFrame / step : 0.0f;  // paused: no target
    // A target no step eased towards is still owed to the ball.
    const float owed = isMoving && m_stepsSinceTarget == 0 ? DesiredPos.x : 0.0f;
    DesiredPos = {sidewaysSpeed * Delta.x * share + owed, 0.0f, 0.0f};
    m_stepsSinceTarget = 0;
    transformPos = transform().position();
    RelativeDesiredPos = transformPos + DesiredPos;
    isMoving = true;
}

void PlayerSwerveMovement::LateUpdate() {
    lastMouseDelta = Pointer();
}

float PlayerSwerveMovement::FreeShift(rb::Vector3 from, float shift) const {
    const rb::PhysicsWorld* physics = world().GetSystem<rb::PhysicsWorld>();
    if (shift == 0 || !physics) return shift;
    const rb::Vector3 way{shift > 0 ? 1.0f : -1.0f, 0, 0};
    rb::RaycastHit hit;
    if (!physics->Raycast(from, way, std::abs(shift) + wallDistance, rb::LayerMask::Everything(), hit, false,
                          GetComponentInParent<rb::Rigidbody>()))
        return shift;
    // Obstacles, pick-ups and the like keep their own rules when the ball swerves into them.
    const bool wall = hit.collider && !hit.rigidbody && hit.collider->gameObject().CompareTag("Untagged") &&
                      std::abs(hit.normal.x) > 0.5f;
    if (!wall) return shift;
    return way.x * std::max(0.0f, std::min(std::abs(shift), hit.distance - wallDistance));
}

void PlayerSwerveMovement::FixedUpdate() {
    if (AllowMovement) FixedForwardMovement();
}

void PlayerSwerveMovement::FixedForwardMovement() {
    if (!isMoving) return;
    const float step = world().time().fixedDeltaTime();
    if (const int ticks = world().time().fixedTicksThisFrame(); m_stepsSinceTarget == 0 && ticks > 1) {
        DesiredPos = DesiredPos * (1.0f / static_cast<float>(ticks));
        RelativeDesiredPos = transformPos + DesiredPos;
    }
    ++m_stepsSinceTarget;
    const rb::Vector3 from = transform().position();
    NewPos = rb::Vector3::Lerp(from, RelativeDesiredPos, smoothFactor * step);
    rb::Vector3 to = rb::Vector3::SmoothDamp(from, NewPos, zeroVector, 0.01f, step);
    to.x = std::clamp(to.x, from.x - maxStepShift, from.x + maxStepShift);
    if (const float shift = to.x - from.x, free = FreeShift(from, shift); free != shift) to.x = from.x + free;
    transform().SetPosition(to);
}

}  // namespace game
