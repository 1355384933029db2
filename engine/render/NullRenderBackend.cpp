/*
 * Keeps tallies and mesh records in place of drawing. BeginFrame empties the last frame's figures
 * and the draw and count calls add to them, so they can be read until the next BeginFrame.
 */
#include "engine/render/NullRenderBackend.h"

namespace rb {

Color32 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are packed without padding, four bytes a pixel: at width 4, pixel (1, 2) starts at (2 *
    // 4 + 1) * 4 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void NullRenderBackend::BeginFrame(const FrameSetup&) {
    // The frame count runs on across frames, unlike the figures reset below.
    ++m_stats.frames;
    m_stats.meshes = 0;
    m_stats.worldTriangles = 0;
    m_stats.screenTriangles = 0;
    m_meshes.clear();
}

void NullRenderBackend::DrawMeshes(std::span<const MeshDraw> meshes) {
    m_stats.meshes += static_cast<int>(meshes.size());
    m_meshes.insert(m_meshes.end(), meshes.begin(), meshes.end());
}

void NullRenderBackend::DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) {
    (worldSpace ? m_stats.worldTriangles : m_stats.screenTriangles) += static_cast<int>(vertices.size() / 3);
}

void NullRenderBackend::CountTriangles(int world, int screen) {
    m_stats.worldTriangles += world;
    m_stats.screenTriangles += screen;
}

bool NullRenderBackend::ReadPixels(PixelImage&, std::string& error) {
    error = "the headless renderer draws no pixels (run with a window or offscreen for a screenshot)";
    return false;
}

}  // namespace rb
