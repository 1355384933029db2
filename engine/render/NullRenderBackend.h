// The backend of headless runs: no window, no GL; it keeps the frame's counts and its meshes
// (for tests, when asked to record; the storage is reused frame to frame). It is handed no unlit
// geometry: particles, trails and the interface only report how many triangles they would draw.
// Not recording, the renderer gathers nothing for it.
#pragma once

#include "engine/render/RenderBackend.h"

namespace rb {

class NullRenderBackend final : public RenderBackend {
  public:
    // recordDraws: keep the meshes and counts of each frame (tests); otherwise nothing is gathered.
    explicit NullRenderBackend(Vector2 size = {540, 960}, bool recordDraws = false)
        : m_size(size), m_record(recordDraws) {}
    const char* name() const override { return "null"; }
    Vector2 viewportSize() const override { return m_size; }
    void BeginFrame(const FrameSetup&) override;
    void DrawMeshes(std::span<const MeshDraw> meshes) override;
    void DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) override;
    void EndFrame() override {}
    Gather gathers() const override { return m_record ? Gather::MeshesAndCounts : Gather::Nothing; }
    void CountTriangles(int world, int screen) override;
    bool ReadPixels(PixelImage&, std::string& error) override;
    const std::vector<MeshDraw>& lastMeshes() const { return m_meshes; }

  private:
    Vector2 m_size;
    bool m_record;
    std::vector<MeshDraw> m_meshes;
};

}  // namespace rb
