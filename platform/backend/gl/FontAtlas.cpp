/*
 * Turns a TrueType file into a texture of glyph coverage, then turns strings into textured
 * rectangles. The load step checks the bytes, packs code points 32 to 255 at one baked height,
 * flips the image and keeps one metrics record per character. Layout decodes UTF-8, splits lines,
 * and scales those records by the wanted height over the baked height. Loading has to succeed
 * first: until then, measuring gives 0 and layout adds nothing.
 */
#include "platform/backend/gl/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace spool {
namespace {

constexpr char32_t kFirst = 32;
constexpr char32_t kLast = 255;

// Starts with one empty line, so empty text still counts as a line and a trailing newline adds an
// empty one: "a\n" gives "a" and "".
std::vector<std::u32string> SplitLines(const std::u32string& text) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

// Font files store numbers with the highest byte first. The caller must make sure that four bytes
// exist from `at`.
std::uint32_t ReadU32(const std::vector<unsigned char>& d, std::size_t at) {
    return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 |
           d[at + 3];
}

// The font decoder trusts the file's table directory; check that it describes a TrueType
// font whose tables lie inside the file before handing the bytes over.
bool HasSoundTableDirectory(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const std::uint32_t version = ReadU32(d, 0);
    if (version != 0x00010000u && version != 0x74727565u /* true */) return false;
    const std::size_t tables = std::size_t(d[4]) << 8 | d[5];
    // The header takes 12 bytes and each table entry 16, so 10 tables need at least 172 bytes.
    // Past this check every entry can be read without further tests.
    if (tables == 0 || 12 + 16 * tables > d.size()) return false;
    int required = 0;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = 12 + 16 * t;
        // Held in 64 bits so that the sum of two large 32-bit values cannot wrap round and pass
        // the size test.
        const std::uint64_t offset = ReadU32(d, entry + 8), length = ReadU32(d, entry + 12);
        if (offset + length > d.size()) return false;
        const std::string tag(reinterpret_cast<const char*>(&d[entry]), 4);
        for (const char* needed : {"cmap", "head", "hhea", "hmtx", "loca", "glyf"})
            if (tag == needed) ++required;
    }
    return required == 6;
}

// Column and Row rely on the anchors being numbered row by row, three to a row: value 5 gives
// column 2 and row 1.
int Column(TextAnchor a) {
    return int(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return int(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

bool FontAtlas::Load(const std::string& path, float bakedPixelHeight, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened leaves this empty, and the directory check then rejects it. The
    // font info points into these bytes, so they must outlive the packing below.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!HasSoundTableDirectory(data) || !stbtt_InitFont(&info, data.data(), 0)) {
        error = path + ": not a readable TrueType font";
        return false;
    }
    baked_ = bakedPixelHeight;
    const float scale = stbtt_ScaleForPixelHeight(&info, baked_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The library gives the descent as a negative number below the baseline; it is stored positive
    // so that line heights are plain sums.
    ascent_ = ascent * scale, descent_ = -descent * scale, lineGap_ = gap * scale;

    // A large or wide face may not fit the usual atlas: it gets one twice as tall.
    std::vector<std::uint8_t> topDown;
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    bool ok = false;
    for (int rows = 1024; rows <= 2048 && !ok; rows *= 2) {
        width_ = 1024, height_ = rows;
        topDown.assign(std::size_t(width_) * height_, 0);
        stbtt_pack_context pack;
        // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
        // texture is filtered.
        stbtt_PackBegin(&pack, topDown.data(), width_, height_, 0, 1, nullptr);
        // Glyphs are rasterised at twice the density each way, so atlas boxes are larger than the
        // pen offsets, which stay in baked pixels. Screen size must therefore come from the
        // offsets, not from the box.
        stbtt_PackSetOversampling(&pack, 2, 2);
        ok = stbtt_PackFontRange(&pack, data.data(), 0, baked_, kFirst, int(packed.size()), packed.data());
        stbtt_PackEnd(&pack);
    }
    if (!ok) {
        error = path + ": glyphs do not fit the font atlas";
        return false;
    }
    // The packer writes the top row first while textures start at the bottom, so row 0 moves to
    // row height - 1. The glyph boxes keep their y from the top, and Layout converts them.
    coverage_.resize(topDown.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(&topDown[std::size_t(y) * width_], width_,
                    &coverage_[std::size_t(height_ - 1 - y) * width_]);
    glyphs_.clear();
    for (const stbtt_packedchar& p : packed)
        glyphs_.push_back({float(p.x0), float(p.y0), float(p.x1), float(p.y1), p.xoff, p.yoff, p.xoff2,
                           p.yoff2, p.xadvance});
    return true;
}

// The index is the code point less 32, so 'A' (65) is entry 33. Needs a loaded font, which
// LineWidth and Layout check before calling.
const FontAtlas::Glyph& FontAtlas::Find(char32_t c) const {
    if (c < kFirst || c > kLast) c = U'?';
    return glyphs_[c - kFirst];
}

float FontAtlas::LineWidth(const std::u32string& line, float pixelHeight) const {
    if (!loaded()) return 0;
    float width = 0;
    for (char32_t c : line) width += Find(c).advance;
    return width * pixelHeight / baked_;
}

void FontAtlas::Layout(const std::string& text, const Vector4& rect, float pixelHeight, TextAnchor alignment,
                       std::vector<GlyphQuad>& out) const {
    if (!loaded() || pixelHeight <= 0) return;
    const float k = pixelHeight / baked_;
    const std::vector<std::u32string> lines = SplitLines(DecodeUtf8(text));
    const float lineHeight = (ascent_ + descent_ + lineGap_) * k;
    // The gap lies between lines only, so the last one is taken off. With ascent 8, descent 2, gap
    // 1 and two lines the block is 2 * 11 - 1 = 21 high.
    const float blockHeight = lineHeight * lines.size() - lineGap_ * k;
    // Baseline of the first line, measured from the rectangle's top.
    float top = rect.y + rect.w;
    if (Row(alignment) == 1) top = rect.y + rect.w * 0.5f + blockHeight * 0.5f;
    if (Row(alignment) == 2) top = rect.y + blockHeight;
    float baseline = top - ascent_ * k;
    for (const std::u32string& line : lines) {
        const float width = LineWidth(line, pixelHeight);
        float pen = rect.x;
        if (Column(alignment) == 1) pen = rect.x + (rect.z - width) * 0.5f;
        if (Column(alignment) == 2) pen = rect.x + rect.z - width;
        for (char32_t c : line) {
            const Glyph& g = Find(c);
            // A glyph with an empty box gives no quad but still moves the pen.
            if (g.x1 > g.x0) {
                GlyphQuad q;
                // Offsets run downwards and the screen upwards, so the lower edge comes from yoff2
                // and the upper from yoff.
                q.screen = {pen + g.xoff * k, baseline - g.yoff2 * k, pen + g.xoff2 * k,
                            baseline - g.yoff * k};
                // Atlas rows are stored bottom-up: v = 1 - (y from the top) / height.
                q.uv = {g.x0 / width_, 1.0f - g.y1 / height_, g.x1 / width_, 1.0f - g.y0 / height_};
                out.push_back(q);
            }
            pen += g.advance * k;
        }
        baseline -= lineHeight;
    }
}

std::u32string FontAtlas::DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Covers stray continuation bytes and sequences cut off by the end of the text. Only one
        // byte is skipped, so decoding picks up again at the next valid lead byte.
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For E2 82 AC, two bytes follow, the mask is
        // 0x0F, and the value grows from 2 to 0x82 to 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cont = text[i + k];
            if ((cont >> 6) != 2) valid = false;
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace spool
