// The one translation unit with stb_image_write's implementation.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "engine/render/Screenshot.h"

#include "engine/core/FileWrite.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rb {

bool WritePng(const PixelImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "no image to write";
        return false;
    }
    // Rows are bottom-up in memory; a negative stride from the last row writes them top first.
    const int stride = image.width * 4;
    const unsigned char* last =
        image.rgba.data() + static_cast<std::size_t>(image.height - 1) * static_cast<std::size_t>(stride);
    // Encoded in memory first: the file is then written whole, each step checked.
    std::string png;
    const auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, last, -stride)) {
        error = "cannot encode the image as PNG";
        return false;
    }
    return WriteFileWhole(path, png, error);
}

// ReadPixels fills in the error itself when it fails, so nothing is written and its reason reaches
// the caller unchanged.
bool SaveScreenshot(RenderBackend& backend, const std::string& path, std::string& error) {
    PixelImage image;
    if (!backend.ReadPixels(image, error)) return false;
    return WritePng(image, path, error);
}

}  // namespace rb
