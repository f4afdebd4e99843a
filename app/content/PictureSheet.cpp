#include "app/content/PictureSheet.h"

#include <algorithm>
#include <cmath>

#include "app/content/PaperTexture.h"

namespace spool {

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

std::shared_ptr<Texture> PictureSheet::MakeSheetTexture(const Texture& grain) {
    return PaperTexture::Make("PaperSheet", kSheetTextureSize,
                              {.grain = &grain, .wornDepth = 0.07f, .wornReach = 4.0f, .rimShade = 0.8f});
}

std::shared_ptr<Texture> PictureSheet::MakeShadowTexture() {
    constexpr int n = kShadowTextureSize;
    // A rounded box the size of the sheet, blurred outwards over the quad's margin.
    // It fades from a little inside the sheet's edge to nothing at the last texels' centres, so
    // the quad's own edge never shows.
    const float half = kSheetShareOfShadow / 2, corner = 0.03f;
    const float fadeStart = -0.03f, fadeEnd = (0.5f - half) - 0.5f / n;
    return PaperTexture::Fill("PaperShadow", n, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / n - 0.5f, v = (float(y) + 0.5f) / n - 0.5f;
        const float qx = std::max(std::abs(u) - half + corner, 0.0f),
                    qy = std::max(std::abs(v) - half + corner, 0.0f);
        const float outside = std::sqrt(qx * qx + qy * qy) - corner;
        return Color(1, 1, 1, 1.0f - SmoothStep(fadeStart, fadeEnd, outside));
    });
}

void PictureSheet::Register(std::shared_ptr<Texture> grain, AssetLibrary& library) {
    auto sheet = std::make_shared<Material>("Unlit", Color(0.99f, 0.97f, 0.92f, 1));
    sheet->name = kSheetMaterial;
    sheet->mainTexture = MakeSheetTexture(grain ? *grain : Texture());
    library.Add(std::move(sheet));

    auto shadow = std::make_shared<Material>("Unlit", Color(0.3f, 0.24f, 0.18f, 0.42f));
    shadow->name = kShadowMaterial;
    shadow->mainTexture = MakeShadowTexture();
    library.Add(std::move(shadow));

    // Blank paper, the board's fibres at about their size on the board.
    auto paint = std::make_shared<Material>("Unlit", Color(0.9f, 0.89f, 0.86f, 1));
    paint->name = kPaintLayerMaterial;
    paint->mainTexture = std::move(grain);
    paint->mainTextureScale = {0.7f, 0.7f};
    library.Add(std::move(paint));
}

}  // namespace spool
