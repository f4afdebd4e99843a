#pragma once
// Loading of the game's own data assets: the shared curves and the template lists.
#include <filesystem>
#include <string>

#include "platform/core/Asset.h"

namespace spool {

/// Content loading order: sounds, LoadCurves, LoadPictureAssets, prefabs (PrefabLibrary::LoadAll), LoadTemplateLists,
/// then the scene. Each step returns the first error (naming the file and the field) or empty.
class GameContent {
public:
    /// Every `curves/<name>.curve.json` below `contentDir` as a CurveAsset named `<name>`.
    static std::string LoadCurves(const std::filesystem::path& contentDir,
                                  AssetLibrary& library = AssetLibrary::Global());
    /// The picture panel mesh "PicturePanel" and every `pictures/<name>.materials.json` and
    /// `tutorial/<name>.materials.json`: `{"materials": [{"name", "shader", "color", "texture"}],
    /// "sprites": [{"name", "texture", "pixelsPerUnit", "pivot"}]}` whose textures are PNG files
    /// beside it (see pictures/README.txt for how a picture texture is laid out).
    static std::string LoadPictureAssets(const std::filesystem::path& contentDir,
                                         AssetLibrary& library = AssetLibrary::Global());
    /// `levels/LevelsConfig.json`, `levels/ChallengesConfig.json` and `pictures/PicturesConfig.json`;
    /// the prefabs they name must be loaded first.
    static std::string LoadTemplateLists(const std::filesystem::path& contentDir,
                                         AssetLibrary& library = AssetLibrary::Global());
};

}  // namespace spool
