// Writes the last rendered frame as a PNG (top row first, as image files expect).
#pragma once

#include <string>

#include "engine/render/RenderBackend.h"

namespace rb {

// The file is written whole or not at all (see WriteFileWhole); false says what failed and where.
bool WritePng(const PixelImage& image, const std::string& path, std::string& error);
// Reads the backend's last frame and writes it; false with a reason (the null backend has none).
bool SaveScreenshot(RenderBackend& backend, const std::string& path, std::string& error);

}  // namespace rb
