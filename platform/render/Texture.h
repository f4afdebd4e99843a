#pragma once
// RGBA8 images for materials and sprites: loaded from PNG files or generated.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Geometry.h"

namespace spool {

/// A texture asset: `width` × `height` RGBA8 pixels, rows bottom-up (row 0 is v = 0). Sampling
/// repeats, so scrolling the main texture offset wraps around. Bump `version` after editing.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<std::uint8_t> pixels;
    /// Grows on every change of the pixels so renderers upload them again.
    std::uint64_t version = 0;

    /// A texture of one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, const Color& color, std::string name = {});
    /// Decodes a PNG file; on failure returns nullptr and sets `error` to a line naming the file.
    static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string& error);

    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;
    void MarkChanged() { ++version; }
};

}  // namespace spool
