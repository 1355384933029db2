/*
 * While the pointer is held, Update has Move place the target first and RotateMe derive the lean
 * from it, so both use the same frame's drag. FixedUpdate eases the object there and goes on doing
 * so after the release.
 */
#include "game/movement/MovementSwerveModule.h"

#include "engine/core/Mathf.h"
#include "engine/core/World.h"
#include "game/movement/MovementSettingsModule.h"

namespace game {

void MovementSwerveModule::Awake() {
    m_settings = GetComponent<MovementSettingsModule>();
}

void MovementSwerveModule::Update() {
    if (world().input().GetPointerHeld()) {
        Move();
        if (rotateMesh) RotateMe(false);
    } else if (rotateMesh && autoResetRotation) {
        RotateMe(true);
    }
}

void MovementSwerveModule::Move() {
    const rb::Vector2 p = world().input().referencePointerPosition();
    const rb::Vector3 pointer{p.x, p.y, 0.0f};
    m_pointerMovement = pointer - m_lastPointer;
    const rb::Vector3 pos = transform().position();
    // Measured from the object's present x, not from the old target: at x = 4 with speed 0.15, a
    // 10-pixel drag gives 5.5, which the default bounds cut to 5.
    const float x = rb::Mathf::Clamp(pos.x + speed * m_pointerMovement.x, m_Boundary.x, m_Boundary.y);
    m_target = {x, pos.y, pos.z};
    m_moving = true;
    // Kept only here: the first frame of a new drag measures from where the last one ended.
    m_lastPointer = pointer;
}

void MovementSwerveModule::RotateMe(bool RotateToZero) {
    const float angle =
        RotateToZero ? 0.0f : rb::Mathf::Clamp(m_target.x * rotationFactor, -rotationLimits, rotationLimits);
    m_targetLean = rb::Quaternion::AngleAxis(angle, rb::Vector3::Up());
    rb::GameObject* mesh = rotateMeshTransform.Get();
    if (!mesh) return;
    rb::Transform& t = mesh->transform();
    t.SetRotation(
        rb::Quaternion::Slerp(t.rotation(), m_targetLean, world().time().deltaTime() * rotationSpeed));
}

void MovementSwerveModule::FixedUpdate() {
    // Until the first drag m_target is still the origin, and easing would pull the object there.
    if (!m_moving) return;
    transform().SetPosition(rb::Vector3::SmoothDamp(transform().position(), m_target, m_velocity,
                                                    smoothFactor, world().time().fixedDeltaTime()));
}

}  // namespace game
