#include "platform/render/PngWriter.h"

#include <stb_image_write.h>

namespace spool {

bool PngWriter::Write(const std::string& path, const FramePixels& pixels, std::string& error) {
    const std::size_t expected = std::size_t(pixels.width) * pixels.height * 4;
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgba.size() != expected) {
        error = path + ": frame has no pixels to write";
        return false;
    }
    // Frames keep row 0 at the bottom; PNG files start with the top row.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        error = path + ": cannot write the PNG file (missing folder or no permission?)";
        return false;
    }
    return true;
}

}  // namespace spool
