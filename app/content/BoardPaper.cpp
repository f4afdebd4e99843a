/*
 * Builds the board's quad, paper texture and two materials in code and puts the mesh and materials
 * into an asset library under fixed names. Register drives the other methods; both materials share
 * one texture and differ in name, colour and vignette strength.
 */
#include "app/content/BoardPaper.h"

#include "app/content/PaperTexture.h"

namespace spool {

std::shared_ptr<Mesh> BoardPaper::MakeMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = kMeshName;
    mesh->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, {0, 0, -1});
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corner order makes both triangles face −z, in agreement with the normals above;
    // reversing it would turn the faces away from the camera.
    mesh->subMeshes = {{0, 2, 1, 0, 3, 2}};
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Texture> BoardPaper::MakeTexture(std::uint32_t seed) {
    return PaperTexture::Make("BoardPaper", kTextureSize, {.fibreSeed = seed});
}

std::shared_ptr<Material> BoardPaper::MakeMaterial(const std::string& name, const Color& color,
                                                   std::shared_ptr<Texture> paper, float vignette) {
    auto material = std::make_shared<Material>("Board", color);
    material->name = name;
    material->mainTexture = std::move(paper);
    // With uv running from 0 to 1, ten repeats of 256 texels give 2560 texels along each side.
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
    // The fixed seed keeps the paper the same on every run.
    std::shared_ptr<Texture> paper = MakeTexture(7);
    library.Add(MakeMesh());
    library.Add(MakeMaterial(kRegularMaterial, regular, paper, 0.22f));
    library.Add(MakeMaterial(kChallengeMaterial, challenge, paper, 0.35f));
}

}  // namespace spool
