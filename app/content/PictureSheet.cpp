#include "app/content/PictureSheet.h"

#include <algorithm>
#include <cmath>

namespace spool {

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::uint8_t Byte(float value) {
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Texture> NewTexture(const char* name, int size) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = texture->height = size;
    texture->pixels.resize(std::size_t(size) * size * 4);
    return texture;
}

}  // namespace

std::shared_ptr<Texture> PictureSheet::MakeSheetTexture(const Texture& grain) {
    constexpr int n = kSheetTextureSize;
    auto texture = NewTexture("PaperSheet", n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fibre = grain.width > 0 ? grain.GetPixel(x % grain.width, y % grain.height).r : 1.0f;
            // Distance to the nearest edge in texels: the paper is handled a little darker
            // towards its edges, and its cut edge is a thin darker rim that holds it apart from
            // a board of a close colour.
            const float edge = float(std::min(std::min(x, n - 1 - x), std::min(y, n - 1 - y)));
            const float worn = 1.0f - 0.07f * std::exp(-edge / 4.0f);
            const float rim = edge < 1.0f ? 0.8f : 1.0f;
            const std::uint8_t level = Byte(fibre * worn * rim);
            std::uint8_t* px = &texture->pixels[(std::size_t(y) * n + x) * 4];
            px[0] = px[1] = px[2] = level;
            px[3] = 255;
        }
    }
    texture->MarkChanged();
    return texture;
}

std::shared_ptr<Texture> PictureSheet::MakeShadowTexture() {
    constexpr int n = kShadowTextureSize;
    auto texture = NewTexture("PaperShadow", n);
    // A rounded box the size of the sheet, blurred outwards over the quad's margin.
    // It fades from a little inside the sheet's edge to nothing at the last texels' centres, so
    // the quad's own edge never shows.
    const float half = kSheetShareOfShadow / 2, corner = 0.03f;
    const float fadeStart = -0.03f, fadeEnd = (0.5f - half) - 0.5f / n;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / n - 0.5f, v = (float(y) + 0.5f) / n - 0.5f;
            const float qx = std::max(std::abs(u) - half + corner, 0.0f),
                        qy = std::max(std::abs(v) - half + corner, 0.0f);
            const float outside = std::sqrt(qx * qx + qy * qy) - corner;
            const float strength = 1.0f - SmoothStep(fadeStart, fadeEnd, outside);
            std::uint8_t* px = &texture->pixels[(std::size_t(y) * n + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = Byte(strength);
        }
    }
    texture->MarkChanged();
    return texture;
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
