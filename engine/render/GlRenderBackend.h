// OpenGL 3.3 core backend. It draws every frame into its own framebuffer (multisampled, then
// resolved), so a frame can be read back the same way in a window or offscreen, and then copies
// it to the window when there is one. Needs a current GL context (Window::Open makes one).
#pragma once

#include <array>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace rb {

class Window;

class GlRenderBackend final : public RenderBackend {
  public:
    // `window` is presented to after each frame; its drawable size is the viewport.
    // samples: multisampling (1: none); 0 picks none on a software renderer, 4 on a card.
    explicit GlRenderBackend(Window& window, int samples = 4);
    ~GlRenderBackend() override;
    // Compiles shaders, uploads meshes and the atlas; false with the GL error.
    bool Init(std::string& error);

    const char* name() const override { return "gl"; }
    Vector2 viewportSize() const override;
    void BeginFrame(const FrameSetup& setup) override;
    void DrawMeshes(std::span<const MeshDraw> meshes) override;
    void DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) override;
    void EndFrame() override;
    void Finish() override;
    bool ReadPixels(PixelImage& out, std::string& error) override;
    bool RestoreContext(std::string& error) override;
    void SetRenderScale(float scale) override;
    float renderScale() const override;
    int samples() const;  // as in use, once Init has run

  private:
    void WarmUp(Vector2 size);
    void ResolveWorld();
    struct Impl;
    std::unique_ptr<Impl> m;
    Window& m_window;
};

}  // namespace rb
