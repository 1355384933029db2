// Runs the live virtual camera with the highest priority at the frame's camera point and moves
// the main camera to the result. Keep the virtual camera on an object of its own: without a follow
// target its object is where the camera stands.
#pragma once

#include "engine/core/ComponentList.h"
#include "engine/core/World.h"

namespace rb {

class VirtualCamera;

class CameraSystem final : public WorldSystem {
  public:
    void UpdateCamera(World& world) override;
    void ComponentEnabled(Component& c) override;
    void ComponentDisabled(Component& c) override;
    void ComponentAdopted(Component& c) override;
    void ComponentReleased(Component& c) override;
    VirtualCamera* activeCamera() const;

  private:
    Ref<VirtualCamera> m_active;
    ComponentList<VirtualCamera> m_cameras;  // the live ones, in world order
    std::size_t m_worldCameras = 0;          // in the world, live or not: room is kept
};

}  // namespace rb
