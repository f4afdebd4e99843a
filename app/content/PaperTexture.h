#pragma once
// The paper textures made texel by texel at content load: the board's fibres and grain, the
// picture's sheet with its worn edge and cut rim, and the sheet's soft shadow.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/math/Geometry.h"
#include "platform/render/Texture.h"

namespace spool {

/// How a sheet of paper is shaded, texel by texel; each part left at its default adds nothing.
struct PaperLook {
    /// Seed of the fibre noise (soft clouds of pulp, long fibres, a fine grain) that tiles without
    /// a seam; used when `grain` is not set.
    std::uint32_t fibreSeed = 0;
    /// A tiling texture of shades around 1 repeated over the sheet instead of the fibre noise (its
    /// red channel; an empty texture reads as plain 1). Read only while the texture is made.
    const Texture* grain = nullptr;
    /// How much darker the paper is right at its edges (0: not at all), fading inwards over about
    /// `wornReach` texels.
    float wornDepth = 0;
    float wornReach = 4;
    /// Shade of the outermost ring of texels, the paper's cut edge (1: no rim).
    float rimShade = 1;
};

/// Square RGBA textures of paper and of what lies under it.
class PaperTexture {
public:
    /// Side × side opaque grey texels named `name`: the grain of `look`, worn towards the edges
    /// and rimmed as it says, as shades multiplying a material's colour.
    static std::shared_ptr<Texture> Make(const std::string& name, int side, const PaperLook& look);
    /// Side × side texels named `name`, texel (x, y) being `texel(x, y)` with each channel clamped
    /// to [0, 1] and rounded to the nearest of 256 levels.
    static std::shared_ptr<Texture> Fill(const std::string& name, int side,
                                         const std::function<Color(int x, int y)>& texel);
};

}  // namespace spool
