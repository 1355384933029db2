#include "game/movement/PlayerSwerveMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

rb::Vector3 PlayerSwerveMovement::Pointer() const {
    const rb::Vector2 p = world().input().pointerPosition();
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
    DesiredPos = {sidewaysSpeed * Delta.x, 0.0f, 0.0f};
    transformPos = transform().position();
    RelativeDesiredPos = transformPos + DesiredPos;
    isMoving = true;
}

void PlayerSwerveMovement::LateUpdate() {
    lastMouseDelta = Pointer();
}

void PlayerSwerveMovement::FixedUpdate() {
    if (AllowMovement) FixedForwardMovement();
}

void PlayerSwerveMovement::FixedForwardMovement() {
    if (!isMoving) return;
    const float step = world().time().fixedDeltaTime();
    NewPos = rb::Vector3::Lerp(transform().position(), RelativeDesiredPos, smoothFactor * step);
    transform().SetPosition(rb::Vector3::SmoothDamp(transform().position(), NewPos, zeroVector, 0.01f, step));
}

}  // namespace game
