// The render system: at the frame's render point it reads the scene (main camera, light, mesh
// renderers with their stretch, particles, trails, floating texts) and the interface, and hands
// them to its backend. Buffers are kept between frames: no allocation in the steady state.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScaler.h"
#include "engine/ui/VertexList.h"

namespace rb {

class Window;
class UiSystem;

class Renderer final : public WorldSystem {
  public:
    Renderer(std::unique_ptr<RenderBackend> backend, std::unique_ptr<Window> window = nullptr);
    ~Renderer() override;

    void Render(World& world) override;
    void ComponentEnabled(Component& c) override;
    void ComponentDisabled(Component& c) override;
    void ComponentAdopted(Component& c) override;
    void ComponentReleased(Component& c) override;

    RenderBackend& backend() { return *m_backend; }
    Window* window() { return m_window.get(); }
    void SetUi(UiSystem* ui) { m_ui = ui; }
    const FrameSetup& lastSetup() const { return m_setup; }
    // The world's render scale (RenderBackend::SetRenderScale). Stored: the settings store's
    // "RenderScale" (percent, 50 to 100) if any, else full. Adapt: starts there and follows the
    // frame times (RenderScaler), storing each change. Fixed: the given percent, nothing stored.
    enum class ScaleMode { Stored, Adapt, Fixed };
    void SetScaleMode(ScaleMode mode, int percent = 100);
    static constexpr const char* kScaleKey = "RenderScale";

  private:
    void CollectScene(World& world);
    void UpdateScale(World& world);
    // Whether a sphere can show on screen: inside the view's six planes and, where the fog
    // fades into the clear colour, nearer than where the fog is complete.
    bool MaySee(Vector3 centre, float radius) const;
    void AddParticles(const class ParticleSystem& ps, Vector3 camRight, Vector3 camUp);
    void AddTrail(const class TrailRenderer& trail, Vector3 camPos, float now);
    void AddWorldText(const class WorldText& text, Vector3 camRight, Vector3 camUp);

    std::unique_ptr<Window> m_window;  // declared first: destroyed after the backend that draws into it
    std::unique_ptr<RenderBackend> m_backend;
    UiSystem* m_ui = nullptr;
    FrameSetup m_setup;
    float m_planes[6][4] = {};  // the view's planes (a x + b y + c z + d >= 0 inside), this frame
    float m_hiddenPast = 0;     // distance past which everything is fog alone; 0: none
    // The live meshes, particles, trails, floating texts and lights, in the world's order.
    ComponentList<Component> m_drawn;
    std::size_t m_worldDrawn = 0;  // drawn kinds in the world, live or not: room is kept
    std::vector<MeshDraw> m_meshes;
    std::vector<ColorVertex> m_worldTris;
    std::vector<ColorVertex> m_screenTris;
    int m_countedTriangles = 0;  // for a backend that takes counts, not geometry
    VertexList m_textMesh;       // a floating text's glyphs, reused
    ScaleMode m_scaleMode = ScaleMode::Stored;
    int m_fixedPercent = 100;
    bool m_scaleSet = false;  // the starting scale was given to the backend
    RenderScaler m_scaler;
};

}  // namespace rb
