#include "engine/camera/Focus.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"

namespace rb {

Focus& Focus::Of(World& world) {
    if (auto* f = world.GetSystem<Focus>()) return *f;
    return *world.JoinSystem(std::make_unique<Focus>(world));
}

void Focus::Refresh() {
    const Time& time = m_world.time();
    if (time.frameCount() == m_frame && time.inFixedTimeStep() == m_inStep &&
        (!m_inStep || time.fixedTime() == m_stepTime))
        return;
    m_frame = time.frameCount();
    m_inStep = time.inFixedTimeStep();
    m_stepTime = time.fixedTime();
    if (!m_cameras) m_cameras = m_world.GetSystem<CameraSystem>();  // installed after the focus, maybe
    if (m_cameras)
        if (VirtualCamera* v = m_cameras->activeCamera(); v && v->follow.Get()) m_target = v->follow;
    m_pointCount = 0;
    if (GameObject* t = m_target.Get(); t && !t->isDestroying())
        m_points[m_pointCount++] = t->transform().position();
    m_sight = 0;
    if (Camera* cam = Camera::main(m_world)) {
        m_camera = cam->transform().position();
        m_points[m_pointCount++] = m_camera;
        m_sight = cam->farClipPlane;
    }
}

bool Focus::Near(Vector3 p, float reach) {
    Refresh();
    const float r = reach + kMargin;
    for (int i = 0; i < m_pointCount; ++i)
        if ((m_points[i] - p).SqrMagnitude() <= r * r) return true;
    return m_pointCount == 0;
}

bool Focus::InSight(Vector3 p) {
    Refresh();
    if (m_sight <= 0) return true;
    const float r = m_sight + kMargin;
    return (m_camera - p).SqrMagnitude() <= r * r;
}

}  // namespace rb
