/*
 * Gives the object the main camera's own orientation by looking one unit along the camera's
 * forward, so its position on screen doesn't tilt it.
 */
#include "game/camera/Wex_AlwaysFacingCamera.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"

namespace game {

void Wex_AlwaysFacingCamera::LateUpdate() {
    if (!m_work.Due(*this)) return;
    rb::Camera* cam = rb::Camera::main(world());
    if (!cam) return;
    const rb::Quaternion r = cam->transform().rotation();
    transform().LookAt(transform().position() + r * rb::Vector3::Forward(), r * rb::Vector3::Up());
}

}  // namespace game
