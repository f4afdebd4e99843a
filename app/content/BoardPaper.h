#pragma once
// The board under the level: a sheet of paper with a generated fibre texture.
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/math/Geometry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace spool {

/// The board's mesh, texture and materials. The board is drawn with the "Board" shader: under
/// everything, evenly lit, with a vignette and the strips' soft shadows.
class BoardPaper {
public:
    /// Name of the board quad: 1 × 1 in x and y, centred, facing the camera (−z), uv 0..1.
    static constexpr const char* kMeshName = "BoardQuad";
    /// Materials of the regular and the challenge board (`DefaultFloor`, `ChallengeFloor`).
    static constexpr const char* kRegularMaterial = "BoardRegular";
    static constexpr const char* kChallengeMaterial = "BoardChallenge";
    /// Side of the tiling texture in texels, and how often it repeats across the board quad.
    static constexpr int kTextureSize = 256;
    static constexpr float kRepeats = 10.0f;

    static std::shared_ptr<Mesh> MakeMesh();
    /// Grey fibres and grain around 1.0 (a multiplier of the board colour) that tile without a
    /// seam; the same `seed` gives the same texels.
    static std::shared_ptr<Texture> MakeTexture(std::uint32_t seed);
    /// A board material of `color` textured with `paper`.
    static std::shared_ptr<Material> MakeMaterial(const std::string& name, const Color& color,
                                                  std::shared_ptr<Texture> paper, float vignette);
    /// Adds the mesh and both board materials to `library`.
    static void Register(const Color& regular, const Color& challenge, AssetLibrary& library);
};

}  // namespace spool
