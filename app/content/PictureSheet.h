#pragma once
// The picture's paper: the backing sheet it lies on, the sheet's soft shadow on the board and
// the blank paper that shows where the picture is not painted yet.
#include <cstdint>
#include <memory>

#include "platform/core/Asset.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace spool {

/// Materials and generated textures of the picture's paper, made once at content load.
class PictureSheet {
public:
    /// Material of the backing sheets (`Paper`, `secondPaper`): warm white paper with a grain, a
    /// worn edge and a thin darker rim, evenly lit like the board.
    static constexpr const char* kSheetMaterial = "PaperSheet";
    /// Material of the sheet's shadow: a soft dark patch a little larger than the sheet, behind
    /// it and offset away from the light, blended over the board.
    static constexpr const char* kShadowMaterial = "PaperShadow";
    /// Material of the flattened paint layer (`paintMaterial`): blank drawing paper, a cooler and
    /// a little darker tone than the sheet, so that the area still to paint reads as paper.
    static constexpr const char* kPaintLayerMaterial = "PaintLayer";
    /// Side of the sheet and shadow textures in texels.
    static constexpr int kSheetTextureSize = 256;
    static constexpr int kShadowTextureSize = 64;
    /// Of the shadow quad's side, how much the sheet covers (the rest is the soft fall-off).
    static constexpr float kSheetShareOfShadow = 0.92f;

    /// The sheet's texture: `grain` (a tiling texture of shades around 1) over the whole sheet,
    /// darkened a little towards the edges and along a thin rim of the outermost texels.
    static std::shared_ptr<Texture> MakeSheetTexture(const Texture& grain);
    /// White texels whose alpha is the shadow's strength: full under the sheet's middle and
    /// falling off smoothly to 0 at the quad's edges.
    static std::shared_ptr<Texture> MakeShadowTexture();
    /// Replaces the plain sheet and paint-layer materials in `library` with paper ones and adds
    /// the shadow; `grain` is the board's paper texture.
    static void Register(std::shared_ptr<Texture> grain, AssetLibrary& library);
};

}  // namespace spool
