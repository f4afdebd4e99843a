// The shipped game scene with the shipped level templates: the first level is built, slides
// in, and every hinge of it ends in view at its framed position.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "app/content/LevelTemplates.h"
#include "app/host/PlatformComponents.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "platform/services/Services.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/UiIcons.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

// SPOOL_SOURCE_DIR is a macro the build supplies, so the lookup does not depend on the working
// directory the tests start in.
fs::path Content() {
    return fs::path(SPOOL_SOURCE_DIR) / "content";
}

// Runs each test once per screen size; the parameter is the width and height. The store, services,
// screen, physics and asset library are reached through globals, so SetUp and TearDown bracket
// them, while loading content is left to the test body, where a failure can be asserted.
class ShippedLevelsTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterGameComponents();
        // The global gets a pointer to a fixture member, so TearDown must clear it before the
        // fixture is destroyed.
        GameStore::Install(&store);
        Services::Reset();
        // Set before the scene is read, so the level is framed for this size from its first frame.
        Screen::SetSize(GetParam().first, GetParam().second);
        Physics::Install(runtime);
    }
    void TearDown() override {
        Physics::Uninstall(runtime);
        GameStore::Install(nullptr);
        Screen::Reset();
        AssetLibrary::Global().Clear();
    }
    /// The game's content order, with the strip assets before the templates that name them.
    static std::string LoadContent() {
        // Each checked loader returns an error text, empty on success. The first failure ends the
        // sequence and its text reaches the test's ASSERT_EQ.
        AssetLibrary::Global().Clear();
        UiIcons::Register(AssetLibrary::Global());
        if (std::string e = LevelTemplates::RegisterAssets(Content()); !e.empty()) return e;
        SoundLibrary::LoadFolder(Content() / "sounds");
        if (std::string e = GameContent::LoadCurves(Content()); !e.empty()) return e;
        if (std::string e = GameContent::LoadPictureAssets(Content()); !e.empty()) return e;
        if (std::string e = PrefabLibrary::LoadAll(Content()); !e.empty()) return e;
        return GameContent::LoadTemplateLists(Content());
    }

    MemoryKeyValueStore store;
    Runtime runtime;
};

TEST_P(ShippedLevelsTest, TheFirstShippedLevelSlidesInWithEveryHingeInView) {
    ASSERT_EQ(LoadContent(), "");
    LoadResult scene = SceneReader::ReadSceneFile(Content() / "scenes" / "Game.scene.json");
    ASSERT_TRUE(scene.ok()) << scene.error;
    runtime.activeScene().AddRoots(std::move(scene.roots));
    // Waits at most 600 steps, which is 10 simulated seconds. The instance is tested before its
    // flag because it may still be null in early frames; the assertion after the loop tells a
    // start from a timeout.
    for (int frame = 0;
         frame < 600 && !(LevelsController::instance && LevelsController::instance->IsGameStarted); ++frame)
        runtime.Step(1.0f / 60);
    ASSERT_TRUE(LevelsController::instance && LevelsController::instance->IsGameStarted);
    for (int frame = 0; frame < 240; ++frame) runtime.Step(1.0f / 60);  // the framing eases in

    // rfind with position 0 can match only at the start, so this is a prefix test: "Level01"
    // followed by anything gives 0, any other name gives npos.
    EXPECT_EQ(LevelsController::instance->currentLevel->name.rfind("Level01", 0), 0u);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    int hinges = 0;
    for (GameObject* collider : GameObject::FindGameObjectsWithTag("PivotCollider")) {
        // Colliders under switched-off objects are left out of both the view checks and the count.
        if (!collider->activeInHierarchy()) continue;
        ++hinges;
        const Vector3 screen = camera->WorldToScreenPoint(collider->transform()->position());
        const std::string path = collider->transform()->Path();
        EXPECT_GT(screen.x, 0) << path;
        EXPECT_LT(screen.x, float(Screen::width())) << path;
        EXPECT_GT(screen.y, 0) << path;
        EXPECT_LT(screen.y, float(Screen::height())) << path;
        // A point behind the camera could still project inside the x and y limits, so depth is
        // checked too.
        EXPECT_GT(screen.z, 0) << path;
    }
    EXPECT_EQ(hinges, 2);  // the first level: one strip, its root hinge and its one fold
}

// The sizes are a 9:16 portrait, a 3:4 portrait and a 16:9 landscape, so framing is tried with
// either side as the tighter one.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, ShippedLevelsTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{1536, 2048},
                                           std::pair{1920, 1080}),
                         [](const auto& info) {
                             // Yields suffixes such as "1080x1920"; GoogleTest accepts only
                             // letters, digits and underscores here, and each must be unique.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace spool
