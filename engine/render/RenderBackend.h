// What the renderer asks of a graphics backend, once a frame: the frame's setup (viewport, clear
// colour, camera, light, fog), lit meshes, then unlit coloured triangles in world space
// (particles, trails, floating texts) and in screen pixels (the interface). The GL backend draws
// them; the null backend only counts them, for headless runs and tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ColorVertex.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshPrimitive.h"

namespace rb {

struct FrameSetup {
    int width = 540;
    int height = 960;
    Color clearColor{0.62f, 0.84f, 0.98f, 1};
    Matrix4 view;
    Matrix4 projection;
    Vector3 cameraPosition;
    Vector3 lightDirection{0.3f, -0.8f, 0.5f};  // the way the light travels
    Color lightColor = Color::White();
    float ambient = 0.45f;
    bool fog = true;
    Color fogColor{0.62f, 0.84f, 0.98f, 1};
    float fogStart = 30;
    float fogEnd = 90;
};

struct MeshDraw {
    MeshPrimitive mesh = MeshPrimitive::Box;
    Matrix4 model;
    Color color;
    bool lit = true;
};

// RGBA8 pixels, rows bottom-up as GL reads them.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    Color32 At(int x, int y) const;  // origin bottom-left
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual Vector2 viewportSize() const = 0;  // pixels of the drawable area

    virtual void BeginFrame(const FrameSetup& setup) = 0;
    virtual void DrawMeshes(std::span<const MeshDraw> meshes) = 0;
    // Unlit, alpha-blended triangles (three vertices each), textured by the atlas.
    // worldSpace: seen through the frame's camera with depth test; else pixels, origin bottom-left.
    virtual void DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) = 0;
    virtual void EndFrame() = 0;
    // What the renderer gathers for it each frame: a backend that draws nothing takes the meshes
    // and the counts of the unlit triangles (for tests), or nothing at all (headless runs).
    enum class Gather { Everything, MeshesAndCounts, Nothing };
    virtual Gather gathers() const { return Gather::Everything; }
    virtual void CountTriangles(int /*world*/, int /*screen*/) {}
    // Waits until the GPU (or the software rasteriser's threads) has finished the frame.
    virtual void Finish() {}
    // The context was lost and is back, empty: every object the backend made is made again.
    virtual bool RestoreContext(std::string& /*error*/) { return true; }
    // The share of the viewport's width and height the world is drawn at (0.5 to 1), scaled up to
    // the full size before the interface is drawn over it at full size, so its text stays sharp.
    virtual void SetRenderScale(float /*scale*/) {}
    virtual float renderScale() const { return 1.0f; }

    // The last finished frame; false with a reason when nothing was drawn.
    virtual bool ReadPixels(PixelImage& out, std::string& error) = 0;

    // What the last frame held, for tests of the headless path.
    struct Stats {
        int frames = 0;
        int meshes = 0;
        int worldTriangles = 0;
        int screenTriangles = 0;
        // Render buffers the frame gave new storage (a change of size or scale), and questions
        // it put to the driver that wait for the answer (a target's status, the errors).
        int targetsMade = 0;
        int waitingQueries = 0;
    };
    const Stats& stats() const { return m_stats; }

  protected:
    Stats m_stats;
};

}  // namespace rb
