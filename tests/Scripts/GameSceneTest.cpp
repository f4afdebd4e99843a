// The shipped game scene: content loads in order, the first level is built and slides in, and
// every hinge of it ends in view at its framed position on phone, tablet and desktop shapes.
// The first level templates are small fixtures with the shipped names (hinge colliders spread
// over the board), so the scene, its template lists, picture and curves are tested on their own.
#include <filesystem>

#include "FlowTestScene.h"
#include "Scripts/GameContent.h"
#include "Scripts/LineColors.h"
#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "platform/ui/UiIcons.h"

namespace spool::flowtest {
namespace {

namespace fs = std::filesystem;

fs::path ContentFolder() {
    return fs::path(SPOOL_SOURCE_DIR) / "content";
}
fs::path FixtureLevels() {
    return fs::path(SPOOL_SOURCE_DIR) / "tests" / "Scripts" / "fixtures";
}

/// Plain materials under the palette's names, as the app registers them from the palette file.
void RegisterPaletteMaterials() {
    for (int i = 0; i < kLineColorCount; ++i)
        for (const char* side : {"Face", "Back"}) {
            auto material = std::make_shared<Material>("Lit");
            material->name = LineColorName(static_cast<LineColor>(i)) + side;
            AssetLibrary::Global().Add(material);
        }
    // The boards, the spool's parts, the crease marks and the curve towers.
    for (const char* name : {"BoardRegular", "BoardChallenge", "SpoolFlange", "SpoolHub", "SpoolCore", "FoldMark",
                             "Tower"}) {
        auto material = std::make_shared<Material>("Lit");
        material->name = name;
        AssetLibrary::Global().Add(material);
    }
}

/// Empty meshes under the mesh names the scene and the shipped templates use (the app generates them).
void RegisterPartMeshNames() {
    std::vector<std::string> names = {"SpoolDisc", "SpoolFlange", "SpoolTail", "SpoolMarker", "BoardQuad", "FoldMark", "TowerFrame"};
    for (int length = 1; length <= 12; ++length) names.push_back("Part" + std::to_string(length));
    for (const std::string& name : names) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        AssetLibrary::Global().Add(mesh);
    }
    // The templates also name parts by their ends ("Part3-join-round"), which the app makes on use.
    AssetLibrary::Global().SetMaker<Mesh>([](const std::string& name) -> std::shared_ptr<Mesh> {
        if (name.rfind("Part", 0) != 0) return nullptr;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        return mesh;
    });
}

class GameSceneTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        RegisterUiComponentTypes();
        RegisterRenderComponentTypes();
        RegisterAudioComponentTypes();
        ComponentTypes::Register<Camera>("Camera");
        ComponentTypes::Register<BoxCollider>("BoxCollider");
        ComponentTypes::Register<MeshCollider>("MeshCollider");
        ComponentTypes::Register<Deformable>("Deformable");
        ComponentTypes::Register<BendDeformer>("BendDeformer");
        ComponentTypes::Register<TwistDeformer>("TwistDeformer");
        ComponentTypes::Register<CurveDisplaceDeformer>("CurveDisplaceDeformer");
        RegisterGameComponents();
        GameStore::Install(&store);
        Services::Reset();
        Screen::SetSize(GetParam().first, GetParam().second);
        Physics::Install(runtime);
    }
    void TearDown() override {
        Physics::Uninstall(runtime);
        GameStore::Install(nullptr);
        Screen::Reset();
        AssetLibrary::Global().Clear();
    }
    /// Loads the content in the game's order; empty, or the first error.
    std::string LoadContent() {
        const fs::path content = ContentFolder();
        AssetLibrary::Global().Clear();
        UiIcons::Register(AssetLibrary::Global());
        RegisterPaletteMaterials();
        RegisterPartMeshNames();
        SoundLibrary::LoadFolder(content / "sounds");
        if (std::string e = GameContent::LoadCurves(content); !e.empty()) return e;
        if (std::string e = GameContent::LoadPictureAssets(content); !e.empty()) return e;
        if (std::string e = PrefabLibrary::LoadAll(content / "pictures"); !e.empty()) return e;
        // The shipped templates fill the lists; the fixtures then replace the first of them.
        if (std::string e = PrefabLibrary::LoadAll(content / "levels"); !e.empty()) return e;
        if (std::string e = PrefabLibrary::LoadAll(FixtureLevels()); !e.empty()) return e;
        return GameContent::LoadTemplateLists(content);
    }
    MemoryKeyValueStore store;
    Runtime runtime;
};

TEST_P(GameSceneTest, TheFirstLevelSlidesInWithEveryHingeInView) {
    ASSERT_EQ(LoadContent(), "");
    LoadResult scene = SceneReader::ReadSceneFile(ContentFolder() / "scenes" / "Game.scene.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    runtime.activeScene().AddRoots(std::move(scene.roots));
    for (int frame = 0;
         frame < 600 && !(LevelsController::instance && LevelsController::instance->IsGameStarted); ++frame)
        runtime.Step(1.0f / 60);
    LevelsController* controller = LevelsController::instance.get();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->IsGameStarted);
    EXPECT_EQ(controller->levelCounterText->text, "Level 1");
    for (int frame = 0; frame < 240; ++frame) runtime.Step(1.0f / 60);  // the framing eases in

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    int hinges = 0;
    for (GameObject* hinge : GameObject::FindGameObjectsWithTag("PivotCollider")) {
        if (!hinge->activeInHierarchy()) continue;
        ++hinges;
        const Vector3 screen = camera->WorldToScreenPoint(hinge->transform()->position());
        EXPECT_GT(screen.x, 0) << hinge->transform()->Path();
        EXPECT_LT(screen.x, float(Screen::width())) << hinge->transform()->Path();
        EXPECT_GT(screen.y, 0) << hinge->transform()->Path();
        EXPECT_LT(screen.y, float(Screen::height())) << hinge->transform()->Path();
        EXPECT_GT(screen.z, 0) << hinge->transform()->Path();
    }
    EXPECT_GT(hinges, 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, GameSceneTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{1080, 2520},
                                           std::pair{1536, 2048}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace spool::flowtest
