#include "app/content/BoardPaper.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace

std::shared_ptr<Mesh> BoardPaper::MakeMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kMeshName;
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->subMeshes = {{0, 2, 1, 0, 3, 2}};
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Texture> BoardPaper::MakeTexture(std::uint32_t seed) {
    auto texture = std::make_shared<Texture>();
    texture->name = "BoardPaper";
    texture->width = texture->height = kTextureSize;
    texture->pixels.resize(std::size_t(kTextureSize) * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const float u = float(x) / kTextureSize, v = float(y) / kTextureSize;
            // Soft clouds of denser pulp, long fibres (noise stretched along one direction,
            // turned a little by another noise) and a fine grain.
            const float clouds =
                TilingNoise(u, v, 4, 4, seed) * 0.6f + TilingNoise(u, v, 9, 9, seed + 1) * 0.4f;
            const float fibres =
                Fibre(TilingNoise(u, v, 48, 6, seed + 2)) + Fibre(TilingNoise(u, v, 6, 48, seed + 3));
            const float grain = Lattice(x, y, kTextureSize, kTextureSize, seed + 4);
            const float shade = 1.0f - 0.05f * clouds - 0.012f * fibres - 0.03f * (grain - 0.5f);
            const auto level = std::uint8_t(std::clamp(shade, 0.0f, 1.0f) * 255.0f + 0.5f);
            std::uint8_t* px = &texture->pixels[(std::size_t(y) * kTextureSize + x) * 4];
            px[0] = px[1] = px[2] = level;
            px[3] = 255;
        }
    }
    texture->MarkChanged();
    return texture;
}

std::shared_ptr<Material> BoardPaper::MakeMaterial(const std::string& name, const Color& color,
                                                   std::shared_ptr<Texture> paper, float vignette) {
    auto material = std::make_shared<Material>("Board", color);
    material->name = name;
    material->mainTexture = std::move(paper);
    material->mainTextureScale = {kRepeats, kRepeats};
    material->SetFloat("_Vignette", vignette);
    material->SetFloat("_Penumbra", 0.3f);
    // Shadows on paper are a darker, slightly cooler tone of the paper, never black.
    material->SetFloat("_ShadowR", 0.52f);
    material->SetFloat("_ShadowG", 0.50f);
    material->SetFloat("_ShadowB", 0.56f);
    return material;
}

void BoardPaper::Register(const Color& regular, const Color& challenge, AssetLibrary& library) {
    std::shared_ptr<Texture> paper = MakeTexture(7);
    library.Add(MakeMesh());
    library.Add(MakeMaterial(kRegularMaterial, regular, paper, 0.22f));
    library.Add(MakeMaterial(kChallengeMaterial, challenge, paper, 0.35f));
    // The picture's backing sheet: the same paper, lit like the objects in front of it.
    auto sheet = std::make_shared<Material>("Lit", Color(0.98f, 0.96f, 0.92f, 1));
    sheet->name = kSheetMaterial;
    sheet->mainTexture = paper;
    sheet->mainTextureScale = {1.5f, 1.0f};
    library.Add(std::move(sheet));
}

}  // namespace spool
