// The backend of headless runs: no window, no GL; it keeps the frame's counts and its meshes
// (for tests; the storage is reused frame to frame). It is handed no unlit geometry: particles,
// trails and the interface only report how many triangles they would draw.
#pragma once

#include "engine/render/RenderBackend.h"

namespace rb {

class NullRenderBackend final : public RenderBackend {
  public:
    explicit NullRenderBackend(Vector2 size = {540, 960}) : m_size(size) {}
    const char* name() const override { return "null"; }
    Vector2 viewportSize() const override { return m_size; }
    void BeginFrame(const FrameSetup&) override;
    void DrawMeshes(std::span<const MeshDraw> meshes) override;
    void DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) override;
    void EndFrame() override {}
    bool drawsGeometry() const override { return false; }
    void CountTriangles(int world, int screen) override;
    bool ReadPixels(PixelImage&, std::string& error) override;
    const std::vector<MeshDraw>& lastMeshes() const { return m_meshes; }

  private:
    Vector2 m_size;
    std::vector<MeshDraw> m_meshes;
};

}  // namespace rb
