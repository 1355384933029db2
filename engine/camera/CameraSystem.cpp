/*
 * Picks one virtual camera per update, runs its pipeline and copies position, rotation and field
 * of view to the world's main camera. Enable and disable notices keep the candidate list, while
 * adopt and release notices count the world's virtual cameras to reserve room in it.
 */
#include "engine/camera/CameraSystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"

namespace rb {

void CameraSystem::ComponentEnabled(Component& c) {
    m_cameras.Add(c);
}

void CameraSystem::ComponentDisabled(Component& c) {
    m_cameras.Remove(c);
}

void CameraSystem::ComponentAdopted(Component& c) {
    if (TypeCast<VirtualCamera>(&c)) m_cameras.Reserve(++m_worldCameras);
}

void CameraSystem::ComponentReleased(Component& c) {
    if (TypeCast<VirtualCamera>(&c) && m_worldCameras > 0) --m_worldCameras;
}

VirtualCamera* CameraSystem::activeCamera() const {
    return m_active.Get();
}

void CameraSystem::UpdateCamera(World& world) {
    VirtualCamera* best = nullptr;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        VirtualCamera* v = m_cameras[i];
        const GameObject& o = v->gameObject();
        if (o.isDestroying() || !o.activeInHierarchy()) continue;
        // Strictly greater, so at equal priority the earlier one in the list wins.
        if (v->enabled() && (!best || v->priority > best->priority)) best = v;
    }
    if (!best) {
        // Clearing the handle makes the next camera found count as a change, so it snaps.
        m_active = nullptr;
        return;
    }
    // A change of camera is a cut, not a pan.
    if (m_active.Get() != best) best->Snap();
    m_active = best;
    best->UpdatePipeline(world.time().deltaTime());
    const CameraState& s = best->state();
    if (Camera* cam = Camera::main(world)) {
        cam->transform().SetPositionAndRotation(s.position, s.rotation);
        cam->fieldOfView = s.fieldOfView;
    }
}

}  // namespace rb
