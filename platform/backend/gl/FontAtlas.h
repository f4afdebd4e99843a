#pragma once
// A TrueType font baked into a coverage atlas, and text laid out from it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace spool {

/// One glyph's screen rectangle and atlas rectangle.
struct GlyphQuad {
    /// Screen pixels (origin bottom-left): x0, y0, x1, y1.
    Vector4 screen{0};
    /// Atlas texture coordinates matching the corners: u0, v0, u1, v1.
    Vector4 uv{0};
};

/// Printable Latin-1 characters of a font rendered at `bakedPixelHeight` into a one-channel
/// atlas (rows bottom-up, like textures). Layout scales the baked glyphs to any height;
/// characters outside the baked set draw as '?'.
class FontAtlas {
public:
    /// Loads and bakes the font file; false with `error` naming the file when unreadable.
    bool Load(const std::string& path, float bakedPixelHeight, std::string& error);
    bool loaded() const { return !glyphs_.empty(); }

    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    /// width * height coverage bytes, rows bottom-up.
    const std::vector<std::uint8_t>& coverage() const { return coverage_; }

    /// Width in pixels of one line at `pixelHeight`.
    float LineWidth(const std::u32string& line, float pixelHeight) const;
    /// Glyph quads of `text` (UTF-8, lines split at '\n') aligned in `rect` (x, y, w, h).
    void Layout(const std::string& text, const Vector4& rect, float pixelHeight, TextAnchor alignment,
                std::vector<GlyphQuad>& out) const;

    /// Decodes UTF-8; malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(const std::string& text);

private:
    struct Glyph {
        float x0, y0, x1, y1;            // atlas pixel box, y down from the top row
        float xoff, yoff, xoff2, yoff2;  // box relative to the pen, y down
        float advance;
    };
    const Glyph& Find(char32_t c) const;

    float baked_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at the baked height, pixels
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::vector<Glyph> glyphs_;  // code points 32..255
};

}  // namespace spool
