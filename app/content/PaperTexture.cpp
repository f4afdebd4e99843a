#include "app/content/PaperTexture.h"

#include <algorithm>
#include <cmath>

namespace spool {

namespace {

std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

/// A random value in [0, 1) at lattice point (x, y) of a tile of `px` × `py` cells.
float Lattice(int x, int y, int px, int py, std::uint32_t seed) {
    const auto wrap = [](int v, int period) { return std::uint32_t(((v % period) + period) % period); };
    return float(Mix(wrap(x, px) * 73856093U ^ wrap(y, py) * 19349663U ^ seed) >> 8) / float(1U << 24);
}

/// Smooth value noise with `px` × `py` cells across the tile, at tile coordinates u, v in
/// [0, 1); different cell counts stretch it (fibres) and it still tiles.
float TilingNoise(float u, float v, int px, int py, std::uint32_t seed) {
    const float x = u * float(px), y = v * float(py);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(x0, y0, px, py, seed), b = Lattice(x0 + 1, y0, px, py, seed);
    const float c = Lattice(x0, y0 + 1, px, py, seed), d = Lattice(x0 + 1, y0 + 1, px, py, seed);
    const float low = a + (b - a) * sx, high = c + (d - c) * sx;
    return low + (high - low) * sy;
}

/// 1 on the rare crests of a noise in [0, 1], 0 elsewhere: thin, scattered fibres.
float Fibre(float noise) {
    return std::clamp((noise - 0.78f) / 0.22f, 0.0f, 1.0f);
}

/// The fibre noise's shade around 1 at texel (x, y) of a side × side tile.
float FibreShade(int x, int y, int side, std::uint32_t seed) {
    const float u = float(x) / side, v = float(y) / side;
    // Soft clouds of denser pulp, long fibres (noise stretched along one direction, turned a
    // little by another noise) and a fine grain.
    const float clouds = TilingNoise(u, v, 4, 4, seed) * 0.6f + TilingNoise(u, v, 9, 9, seed + 1) * 0.4f;
    const float fibres =
        Fibre(TilingNoise(u, v, 48, 6, seed + 2)) + Fibre(TilingNoise(u, v, 6, 48, seed + 3));
    const float grain = Lattice(x, y, side, side, seed + 4);
    return 1.0f - 0.05f * clouds - 0.012f * fibres - 0.03f * (grain - 0.5f);
}

/// The grain's shade at texel (x, y): the given texture repeated, or else the fibre noise.
float GrainShade(int x, int y, int side, const PaperLook& look) {
    if (!look.grain) return FibreShade(x, y, side, look.fibreSeed);
    const Texture& grain = *look.grain;
    return grain.width > 0 ? grain.GetPixel(x % grain.width, y % grain.height).r : 1.0f;
}

std::uint8_t Byte(float value) {
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::shared_ptr<Texture> PaperTexture::Make(const std::string& name, int side, const PaperLook& look) {
    return Fill(name, side, [&](int x, int y) {
        // Distance to the nearest edge in texels: paper is handled a little darker towards its
        // edges, and its cut edge is a thin darker rim that holds it apart from a board of a
        // close colour.
        const float edge = float(std::min(std::min(x, side - 1 - x), std::min(y, side - 1 - y)));
        const float worn = 1.0f - look.wornDepth * std::exp(-edge / look.wornReach);
        const float rim = edge < 1.0f ? look.rimShade : 1.0f;
        const float shade = GrainShade(x, y, side, look) * worn * rim;
        return Color(shade, shade, shade, 1);
    });
}

std::shared_ptr<Texture> PaperTexture::Fill(const std::string& name, int side,
                                            const std::function<Color(int x, int y)>& texel) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = texture->height = side;
    texture->pixels.resize(std::size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Color c = texel(x, y);
            std::uint8_t* px = &texture->pixels[(std::size_t(y) * side + x) * 4];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = Byte(c.a);
        }
    }
    texture->MarkChanged();
    return texture;
}

}  // namespace spool
