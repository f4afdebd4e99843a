#pragma once
// Saves read-back frames as PNG files.
#include <string>

#include "platform/render/RenderBackend.h"

namespace spool {

/// Writes frame pixels (rows bottom-up) as a PNG file with the top row first.
class PngWriter {
public:
    /// False, with `error` naming the file, when the pixels are empty or the file cannot be written.
    static bool Write(const std::string& path, const FramePixels& pixels, std::string& error);
};

}  // namespace spool
