#include "app/content/LevelTemplates.h"
#include "app/content/TutorialBuilder.h"
#include "Scripts/GameContent.h"

#include <cstdio>
#include <cstring>

#include "Scripts/GameRegistry.h"
#include "Scripts/MainLevel.h"
#include "app/content/Palette.h"
#include "app/content/PartMeshes.h"
#include "app/host/PlatformComponents.h"
#include "platform/core/Transform.h"
#include "platform/serialize/SceneWriter.h"

namespace spool {

namespace {

StripSpec Strip(LineColor color, int root, std::vector<FoldSpec> right, std::vector<FoldSpec> left, float x,
                float y) {
    StripSpec spec;
    spec.color = color;
    spec.rootLength = root;
    spec.right = std::move(right);
    spec.left = std::move(left);
    spec.position = {x, y, 0};
    return spec;
}

StripSpec Rotated(StripSpec spec, float angle) {
    spec.angle = angle;
    return spec;
}

std::filesystem::path DefaultContentDir() {
#ifdef SPOOL_SOURCE_CONTENT_DIR
    return SPOOL_SOURCE_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace

std::vector<LevelTemplateSpec> LevelTemplates::Catalogue() {
    using C = LineColor;
    std::vector<LevelTemplateSpec> catalogue = {
        // A gentle start: one strip, one fold.
        {"Level01", false, {{{Strip(C::Red, 3, {{2}}, {}, -1.5f, 0)}, 10}}},
        // Two inner levels: folds on both sides, then two folds on one side.
        {"Level02",
         false,
         {{{Strip(C::Blue, 4, {{2}}, {{2}}, -2, 2.5f), Strip(C::Yellow, 3, {{3}}, {}, -1.5f, -2.5f)}, 10},
          {{Strip(C::Green, 4, {{2}, {2}}, {}, -2, 0)}, 10}}},
        // A turned crease folds into an L; three strips side by side. Then a tower over a
        // crossing: the blue strip lies on top and must be wound before the yellow flap under
        // the tower may open.
        {"Level03",
         false,
         {{{Strip(C::Purple, 4, {{3, -45}}, {}, -3, 3), Strip(C::Orange, 3, {}, {{2}, {1}}, 0, -1),
            Strip(C::Cyan, 2, {{1}}, {{1}}, -1, -5)},
           10},
          {{Strip(C::Blue, 8, {{2}}, {{1}}, -4, 0), Rotated(Strip(C::Yellow, 4, {{2}}, {{1}}, 0, -2.5f), 90)},
           10,
           {{{0, 0, 0}, {{0, "RootHinge", {"Root"}}, {1, "HingeR0", {"Root", "PartR0"}}}}}}}},
        // Challenges: one move to spare per inner level.
        {"Challenge01",
         true,
         {{{Strip(C::Pink, 3, {{2}}, {{2}}, -1.5f, 1.5f), Strip(C::DeepBlue, 4, {{3}}, {}, -2, -1.5f)}, 4}}},
        {"Challenge02",
         true,
         {{{Strip(C::Tomato, 4, {{2}, {2}}, {}, -2, 0)}, 3},
          {{Strip(C::LimeGreen, 3, {{2, -30}}, {}, -1.5f, 2),
            Strip(C::DeepSeaGreenBlue, 3, {{2}}, {{1}}, -1, -2.5f)},
           4}}},
    };
    // The first level teaches the tap: the hand points at its only fold.
    catalogue[0].innerLevels[0].tutorialHinges = {"HingeR0"};
    return catalogue;
}

std::unique_ptr<GameObject> LevelTemplates::Build(const LevelTemplateSpec& spec, std::string& error) {
    auto root = GameObject::CreateDetached(spec.name);
    auto* level = root->AddComponent<MainLevel>();
    level->challenge = spec.challenge;
    level->Levels.clear();
    for (size_t i = 0; i < spec.innerLevels.size(); ++i) {
        const InnerLevelSpec& inner = spec.innerLevels[i];
        GameObject* innerRoot = root->AddChild(GameObject::CreateDetached("Level " + std::to_string(i + 1)));
        const std::string where = spec.name + ": innerLevels[" + std::to_string(i) + "].";
        std::vector<GameObject*> strips;
        for (size_t s = 0; s < inner.strips.size(); ++s) {
            StripBuild strip = StripBuilder::Build(inner.strips[s]);
            if (!strip.ok()) {
                error = where + "strips[" + std::to_string(s) + "]." + strip.error;
                return nullptr;
            }
            strips.push_back(innerRoot->AddChild(std::move(strip.strip)));
        }
        for (size_t t = 0; t < inner.towers.size(); ++t) {
            if (std::string e = TowerBuilder::Build(inner.towers[t], *innerRoot, strips); !e.empty()) {
                error = where + "towers[" + std::to_string(t) + "]." + e;
                return nullptr;
            }
        }
        if (!inner.tutorialHinges.empty())
            if (std::string e = TutorialBuilder::Build(*innerRoot, inner.tutorialHinges); !e.empty()) {
                error = where + e;
                return nullptr;
            }
        level->Levels.push_back({innerRoot, inner.moves});
    }
    if (std::string e = level->Validate(); !e.empty()) {
        error = spec.name + ": " + e;
        return nullptr;
    }
    return root;
}

std::string LevelTemplates::RegisterAssets(const std::filesystem::path& contentDir) {
    RegisterPartMeshes();
    TowerBuilder::RegisterMaterial();
    // The tutorial's highlight ring is named by the templates with a tutorial.
    if (std::string e = GameContent::LoadPictureAssets(contentDir); !e.empty()) return e;
    return Palette::Load(contentDir / "palette" / "palette.json");
}

std::string LevelTemplates::WriteAll(const std::filesystem::path& folder) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    for (const LevelTemplateSpec& spec : Catalogue()) {
        std::string error;
        std::unique_ptr<GameObject> root = Build(spec, error);
        if (!root) return error;
        SaveResult saved = SceneWriter::WritePrefab(*root);
        if (!saved.ok()) return spec.name + ": " + saved.error;
        if (std::string e = SceneWriter::WriteFile(saved.json, folder / (spec.name + ".prefab.json"));
            !e.empty())
            return e;
    }
    return {};
}

int BuildLevelsCommand(int argc, char** argv) {
    std::filesystem::path contentDir = DefaultContentDir();
    // Called with the command's own arguments, its name first; a full command line works too.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "build-levels") == 0) continue;
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            contentDir = argv[++i];
        } else {
            std::fprintf(stderr, "spool build-levels: %s '%s'\nusage: spool build-levels [--content DIR]\n",
                         std::strcmp(argv[i], "--content") == 0 ? "a folder must follow" : "unknown argument",
                         argv[i]);
            return 2;
        }
    }
    std::string error = LevelTemplates::RegisterAssets(contentDir);
    if (error.empty()) error = LevelTemplates::WriteAll(contentDir / "levels");
    if (!error.empty()) {
        std::fprintf(stderr, "spool build-levels: %s\n", error.c_str());
        return 1;
    }
    for (const LevelTemplateSpec& spec : LevelTemplates::Catalogue())
        std::printf("%s\n", (contentDir / "levels" / (spec.name + ".prefab.json")).string().c_str());
    return 0;
}

}  // namespace spool
