// The shipped inner level with a tower (the third level's second), in the shipped game scene:
// the blue strip lies over the yellow one at the tower, the yellow hinge under it refuses to move until the
// blue strip is gone, and the tower's curve keeps the two strips apart where they cross.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "Scripts/CurveTower.h"
#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/content/LevelTemplates.h"
#include "app/host/PlatformComponents.h"
#include "mesh-deformation/Deformable.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/camera/Screen.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/PrefabLibrary.h"
#include "platform/serialize/SceneReader.h"
#include "platform/services/Services.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/UiIcons.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

fs::path Content() {
    return fs::path(SPOOL_SOURCE_DIR) / "content";
}

/// Heights of a part's deformed vertices above a square of the board: the lowest and highest
/// (up is −z, so "lowest" is the largest z).
struct Span {
    float top = std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
    int vertices = 0;
};

void Measure(const Deformable& part, const Vector3& centre, float half, Span& span) {
    for (const Vector3& v : part.GetMesh()->vertices) {
        const Vector3 p = part.transform()->TransformPoint(v);
        if (std::abs(p.x - centre.x) > half || std::abs(p.y - centre.y) > half) continue;
        span.top = std::min(span.top, p.z);
        span.bottom = std::max(span.bottom, p.z);
        ++span.vertices;
    }
}

class TowerLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterGameComponents();
        GameStore::Install(&store);
        Services::Reset();
        Screen::SetSize(1080, 1920);
        Physics::Install(runtime);
        // A saved game at the third level, whose second inner level has the tower.
        for (auto [key, value] : {std::pair{"LevelCounter", 3},
                                  {"LevelNum", 2},
                                  {"ChallengeNum", 0},
                                  {"ChallengeCounter", 1},
                                  {"CompletedChallengeID", 1},
                                  {"FirstLevel", 0}})
            store.SetInt(key, value);
    }
    void TearDown() override {
        Physics::Uninstall(runtime);
        GameStore::Install(nullptr);
        Screen::Reset();
        AssetLibrary::Global().Clear();
    }

    void Boot() {
        AssetLibrary::Global().Clear();
        UiIcons::Register(AssetLibrary::Global());
        ASSERT_EQ(LevelTemplates::RegisterAssets(Content()), "");
        SoundLibrary::LoadFolder(Content() / "sounds");
        ASSERT_EQ(GameContent::LoadCurves(Content()), "");
        ASSERT_EQ(GameContent::LoadPictureAssets(Content()), "");
        ASSERT_EQ(PrefabLibrary::LoadAll(Content()), "");
        ASSERT_EQ(GameContent::LoadTemplateLists(Content()), "");
        LoadResult scene = SceneReader::ReadSceneFile(Content() / "scenes" / "Game.scene.json");
        ASSERT_TRUE(scene.ok()) << scene.error;
        runtime.activeScene().AddRoots(std::move(scene.roots));
        for (int frame = 0;
             frame < 600 && !(LevelsController::instance && LevelsController::instance->IsGameStarted);
             ++frame)
            Frames(1);
        ASSERT_TRUE(LevelsController::instance && LevelsController::instance->IsGameStarted);
        level = LevelsController::instance->currentLevel.get();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->name.rfind("Level03", 0), 0u);
        // The debug skip slides the second inner level in.
        LevelsController::instance->DebugNextLevel();
        Frames(60);
        ASSERT_EQ(level->GetComponent<MainLevel>()->LevelsID, 1);
        ASSERT_TRUE(LevelsController::instance->IsGameStarted);
        tower = level->GetComponentInChildren<CurveTower>();
        ASSERT_NE(tower, nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }

    GameObject* StripNamed(const std::string& name) const {
        for (Line* line : level->GetComponentsInChildren<Line>())
            if (line->gameObject()->name == name) return line->gameObject();
        return nullptr;
    }
    RotatePivot* Hinge(const std::string& strip, const std::string& hinge) const {
        GameObject* line = StripNamed(strip);
        if (!line) return nullptr;
        for (RotatePivot* pivot : line->GetComponentsInChildren<RotatePivot>(true))
            if (pivot->gameObject()->name == hinge) return pivot;
        return nullptr;
    }
    Deformable* Part(const std::string& strip, const std::string& part) const {
        GameObject* line = StripNamed(strip);
        if (!line) return nullptr;
        for (Deformable* d : line->GetComponentsInChildren<Deformable>(true))
            if (d->gameObject()->name == part) return d;
        return nullptr;
    }

    MemoryKeyValueStore store;
    Runtime runtime;
    GameObject* level = nullptr;
    CurveTower* tower = nullptr;
};

TEST_F(TowerLevelTest, TheLowerStripsHingeWaitsUntilTheTopStripHasLeftTheTower) {
    Boot();
    RotatePivot* blueRoot = Hinge("Blue", "RootHinge");
    RotatePivot* yellowTower = Hinge("Yellow", "HingeR0");
    RotatePivot* yellowOther = Hinge("Yellow", "HingeL0");
    RotatePivot* blueFold = Hinge("Blue", "HingeR0");
    ASSERT_TRUE(blueRoot && yellowTower && yellowOther && blueFold);
    ASSERT_EQ(tower->LinesList.size(), 2u);
    EXPECT_EQ(tower->LinesList[0].get(), blueRoot->gameObject());
    EXPECT_EQ(tower->LinesList[1].get(), yellowTower->gameObject());

    // From the level's second frame on, the curve of the strip held below is on.
    GameObject* blueCurve = tower->configs[0].curve->gameObject();
    GameObject* yellowCurve = tower->configs[1].curve->gameObject();
    EXPECT_FALSE(blueCurve->activeSelf());
    EXPECT_TRUE(yellowCurve->activeInHierarchy());

    EXPECT_FALSE(yellowTower->CanUnfold()) << "the yellow flap under the blue strip is held";
    EXPECT_TRUE(yellowTower->IsOnStackBottom());
    EXPECT_TRUE(yellowOther->CanUnfold()) << "the yellow hinge away from the tower is free";
    EXPECT_TRUE(blueFold->CanUnfold());

    // The blue strip leaves as the completion sequence ends it: its object is switched off
    // and the tower hears its hinge collider go.
    StripNamed("Blue")->SetActive(false);
    Frames(2);
    ASSERT_EQ(tower->LinesList.size(), 1u);
    EXPECT_EQ(tower->LinesList[0].get(), yellowTower->gameObject());
    EXPECT_TRUE(yellowTower->CanUnfold());
    EXPECT_FALSE(yellowCurve->activeSelf()) << "nothing lies over the yellow strip any more";
    EXPECT_FALSE(blueCurve->activeSelf());
}

TEST_F(TowerLevelTest, TheTowerCurveLiftsTheTopStripClearOfTheOneBelowAndNowhereElse) {
    Boot();
    const Vector3 crossing = tower->transform()->position();
    Deformable* blueRoot = Part("Blue", "Root");
    Deformable* yellowRoot = Part("Yellow", "Root");
    Deformable* yellowFlap = Part("Yellow", "PartR0");
    ASSERT_TRUE(blueRoot && yellowRoot && yellowFlap);

    // Over the square where the strips cross (a little wider than a strip).
    Span blue, yellow;
    Measure(*blueRoot, crossing, 0.55f, blue);
    Measure(*yellowRoot, crossing, 0.55f, yellow);
    Measure(*yellowFlap, crossing, 0.55f, yellow);
    ASSERT_GT(blue.vertices, 0);
    ASSERT_GT(yellow.vertices, 0);
    EXPECT_LT(yellow.top, -0.1f) << "the yellow flap lies folded over its root at the tower";
    EXPECT_LT(blue.bottom, yellow.top - 0.03f)
        << "the blue strip passes over the yellow one with air between";

    // Away from the tower the blue strip lies flat on the board, under its own folded flaps.
    for (const Vector3& v : blueRoot->GetMesh()->vertices) {
        const Vector3 p = blueRoot->transform()->TransformPoint(v);
        if (std::abs(p.x - crossing.x) < 1.6f) continue;
        ASSERT_GE(p.z, -0.05f - 1e-4f) << "at x " << p.x;
        ASSERT_LE(p.z, 1e-4f);
    }
}

}  // namespace
}  // namespace spool
