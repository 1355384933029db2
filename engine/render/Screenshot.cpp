// The one translation unit with stb_image_write's implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "engine/render/Screenshot.h"

#include <cerrno>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rb {

bool WritePng(const PixelImage& image, const std::string& path, std::string& error) {
    // Tested before the pointer below is formed, since a height of 0 would wrap around in it. A 2
    // by 3 image must hold exactly 2 * 3 * 4 = 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "no image to write";
        return false;
    }
    // Rows are bottom-up in memory; a negative stride from the last row writes them top first.
    const int stride = image.width * 4;
    // For a 4 by 3 image the stride is 16 and this points at byte 32; the writer then steps to 16
    // and 0.
    const unsigned char* last =
        image.rgba.data() + static_cast<std::size_t>(image.height - 1) * static_cast<std::size_t>(stride);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, last, -stride)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// ReadPixels fills in the error itself when it fails, so nothing is written and its reason reaches
// the caller unchanged.
bool SaveScreenshot(RenderBackend& backend, const std::string& path, std::string& error) {
    PixelImage image;
    if (!backend.ReadPixels(image, error)) return false;
    return WritePng(image, path, error);
}

}  // namespace rb
