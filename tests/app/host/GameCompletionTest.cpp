// The shipped game scene: a flat strip of the first level peels off, flies to the scene's reel
// and winds onto it, and the level counts it.
#include <gtest/gtest.h>

#include "Scripts/Anim.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "app/content/ReelMeshes.h"
#include "app/host/GameHost.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/DeformableSystem.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"

using namespace spool;

namespace {

class GameCompletion : public ::testing::Test {
protected:
    /// Progress the game boots from; none is a first run.
    virtual std::vector<std::pair<std::string, int>> Saved() const { return {}; }

    void SetUp() override {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        if (!Saved().empty()) {
            std::string error;
            auto store = SqliteKeyValueStore::TryOpen(save, error);
            ASSERT_NE(store, nullptr) << error;
            for (const auto& [key, value] : Saved()) store->SetInt(key, value);
            options.storePath = save;
        }
        host = std::make_unique<GameHost>(options);
        ASSERT_EQ(host->Boot(), "");
        for (int i = 0; i < 300 && !(LevelsController::instance && LevelsController::instance->IsGameStarted);
             ++i)
            Step();
        ASSERT_TRUE(LevelsController::instance && LevelsController::instance->IsGameStarted);
    }
    void Step() { host->Step(); }
    /// Unfolds every hinge of the strip at once, as finished unfolds leave them.
    static void Flatten(Line& line) {
        for (RotatePivot* hinge : line.GetComponentsInChildren<RotatePivot>()) {
            hinge->Folded = false;
            Vector3 euler = hinge->transform()->localEulerAngles();
            hinge->transform()->SetLocalEulerAngles(Vector3(euler.x, euler.y, 0));
            if (BendDeformer* bend = hinge->Deformer()) bend->SetAngle(0);
        }
    }
    /// The strip's vertices in the world as the deformers leave them this frame.
    static std::vector<Vector3> StripVertices(const Line& line) {
        DeformableSystem::UpdateAll();
        std::vector<Vector3> world;
        for (Deformable* part : line.GetComponentsInChildren<Deformable>())
            for (const Vector3& v : part->GetMesh()->vertices)
                world.push_back(part->transform()->TransformPoint(v));
        return world;
    }
    /// The first strip of the level, flat and free, with its completion started.
    Line& CompleteFirstStrip() {
        Line* line = LevelsController::instance->lines.front().get();
        Flatten(*line);
        Anim::instance->StartCoroutine(line->Complete());
        return *line;
    }
    /// Steps until the strip has arrived at the reel (the stage is free again) or `limit` frames.
    void StepUntilArrival(int limit = 240) {
        for (int i = 0; i < limit && Anim::isCompleting; ++i) Step();
    }
    TempFolder folder;
    std::filesystem::path save = folder / "save.db";
    std::unique_ptr<GameHost> host;
};

/// The second level, whose first strip lies long and wide just below the reel.
class GameCompletionLevelTwo : public GameCompletion {
protected:
    std::vector<std::pair<std::string, int>> Saved() const override {
        return {{"LevelNum", 1},   {"LevelCounter", 2}, {"CompletedChallengeID", 2},
                {"FirstLevel", 0}, {"ChallengeNum", 0}, {"ChallengeCounter", 1},
                {"PictureID", 0}};
    }
};

/// Screen bounds of points, in pixels.
struct ScreenBox {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    void Add(const Vector3& screen) {
        left = std::min(left, screen.x), right = std::max(right, screen.x);
        bottom = std::min(bottom, screen.y), top = std::max(top, screen.y);
    }
};

}  // namespace

TEST_F(GameCompletion, AFlatStripOfTheFirstLevelWindsOntoTheScenesReel) {
    LevelsController& controller = *LevelsController::instance;
    Reel* reel = controller.Reel.get();
    ASSERT_NE(reel, nullptr);
    ASSERT_TRUE(reel->ReelMesh && reel->FakeWindingMesh && reel->tailMesh);
    ASSERT_GE(reel->twists.size(), 2u);
    for (const Ref<TwistDeformer>& pooled : reel->twists) EXPECT_NE(pooled.get(), reel->Twist.get());
    ASSERT_FALSE(controller.lines.empty());
    Line* line = controller.lines.front().get();
    ASSERT_NE(line, nullptr);
    Flatten(*line);
    ASSERT_TRUE(line->FullCheckComplete());
    const float start = reel->myReel->transform()->localScale().x;

    Anim::instance->StartCoroutine(line->Complete());
    EXPECT_TRUE(line->peeled);
    for (int i = 0; i < 240 && line->gameObject()->activeSelf(); ++i) Step();
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_GT(reel->myReel->transform()->localScale().x, start);
    EXPECT_EQ(reel->woundAmount, 1);
    // The strip's colour went onto the shell and, once the shell turned half round, the body.
    const Color colour = LineCreator::instance->Entry(int(line->MyColor))->Face->color;
    EXPECT_EQ(reel->FakeWindingMesh->sharedMaterials()[0]->color, colour);
    EXPECT_EQ(reel->ReelMesh->sharedMaterials()[0]->color, colour);
    ASSERT_TRUE(MainLevel::Current);
    EXPECT_EQ(MainLevel::Current->InnerLevels.at(0).DestroyedLines, 1);
    for (int i = 0; i < 60; ++i) Step();
}

TEST_F(GameCompletionLevelTwo, TheFlightKeepsTheStripBelowTheReelsTopAndNoFurtherOffScreenThanItLay) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Reel& reel = *LevelsController::instance->Reel.get();
    const float reelTop = reel.myReel->transform()->position().y + ReelMeshes::kFlangeRadius;
    Line& line = CompleteFirstStrip();
    ASSERT_GE(line.fullLength, 8) << "the second level's long strip";
    // Where it lay as it began to peel, and the screen: the flight must stay within both.
    ScreenBox allowed{0, float(camera->pixelWidth()), 0, float(camera->pixelHeight())};
    for (const Vector3& v : StripVertices(line)) allowed.Add(camera->WorldToScreenPoint(v));
    const float margin = 0.02f * float(camera->pixelHeight());
    int frames = 0;
    float highest = -1e9f;
    for (; frames < 240 && Anim::isCompleting; ++frames) {
        Step();
        ScreenBox now;
        for (const Vector3& v : StripVertices(line)) {
            now.Add(camera->WorldToScreenPoint(v));
            highest = std::max(highest, v.y);
        }
        EXPECT_GE(now.left, allowed.left - margin) << "frame " << frames;
        EXPECT_LE(now.right, allowed.right + margin) << "frame " << frames;
        EXPECT_GE(now.bottom, allowed.bottom - margin) << "frame " << frames;
        EXPECT_LE(now.top, allowed.top + margin) << "frame " << frames;
    }
    EXPECT_GT(frames, 30) << "the peel, the pause and the flight take their time";
    EXPECT_FALSE(Anim::isCompleting);
    // Nothing of it swings up past the reel into the title: the strip arrives hanging from the
    // roll's side.
    EXPECT_LE(highest, reelTop);
}

TEST_F(GameCompletionLevelTwo, TheWindingTakesTheWholeStripRoundTheHubAndLeavesNothingAboveTheReel) {
    Reel& reel = *LevelsController::instance->Reel.get();
    Transform& body = *reel.myReel->transform();
    Line& line = CompleteFirstStrip();
    StepUntilArrival();
    ASSERT_FALSE(Anim::isCompleting);
    ASSERT_TRUE(line.gameObject()->activeSelf());

    const Vector3 centre = body.position();
    const float flangeTop = centre.y + ReelMeshes::kFlangeRadius;
    std::vector<Vector3> last;
    int frames = 0;
    for (; frames < 120 && line.gameObject()->activeSelf(); ++frames) {
        const std::vector<Vector3> vertices = StripVertices(line);
        const float scale = body.localScale().x;
        const Vector3 entry = reel.WindEntry(scale);
        for (const Vector3& v : vertices) {
            ASSERT_LE(v.y, flangeTop) << "frame " << frames;
            if (v.y <= entry.y + 1e-3f) continue;
            // Risen past the roll's side, the tape lies on the roll, at the roll's depth.
            const float radius = glm::length(Vector2(v.x - centre.x, v.y - centre.y));
            ASSERT_NEAR(radius, reel.WindRadius(scale), 0.08f) << "frame " << frames;
            ASSERT_NEAR(v.z, entry.z, 0.55f) << "frame " << frames;
        }
        last = vertices;
        Step();
    }
    EXPECT_FALSE(line.gameObject()->activeSelf());
    EXPECT_GT(frames, 10);
    // The last frame the strip was seen, all of it was wound on: it vanishes into the reel.
    const float woundRadius = reel.WindRadius(body.localScale().x);
    for (const Vector3& v : last)
        ASSERT_LE(glm::length(Vector2(v.x - centre.x, v.y - centre.y)), woundRadius + 0.08f);
}

TEST_F(GameCompletion, TheTailTrailsShortFromTheRimOfTheWoundTapeInFrontOfIt) {
    Reel& reel = *LevelsController::instance->Reel.get();
    Transform& body = *reel.myReel->transform();
    Transform& tail = *reel.Tail->transform();
    tail.SetLocalScale(Vector3(1, tail.localScale().y, 1));
    MeshFilter* filter = reel.Tail->GetComponentInChildren<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh());
    for (float scale : {0.1f, 0.55f, 1.0f}) {
        body.SetLocalScale(Vector3(scale, scale, 1));
        reel.UpdateTailData();
        const Vector3 centre = body.position();
        const float rim = reel.radiusPerScale * scale;
        const float front = reel.WindEntry(scale).z - 0.5f;  // the roll's face towards the camera
        float nearest = 1e9f, farthest = 0;
        for (const Vector3& v : filter->sharedMesh()->vertices) {
            const Vector3 w = filter->transform()->TransformPoint(v);
            const float r = glm::length(Vector2(w.x - centre.x, w.y - centre.y));
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            EXPECT_LT(w.z, front) << "scale " << scale;
        }
        EXPECT_NEAR(nearest, rim, 0.1f) << "attached to the rim, scale " << scale;
        EXPECT_LT(farthest, rim + 0.8f) << "a short loose end, scale " << scale;
        EXPECT_GT(farthest, rim + 0.3f) << "seen beyond the rim, scale " << scale;
    }
}

TEST_F(GameCompletion, ThePeelLiftsTheStripFromOneEndWhileItsOtherEndStillSticks) {
    Line& line = CompleteFirstStrip();
    ASSERT_TRUE(Anim::isFolding);
    // Lift of the vertices near each end (towards the camera is −z; the board is z = 0).
    const auto endLifts = [&](const std::vector<Vector3>& vertices) {
        float left = 1e9f, right = -1e9f;
        for (const Vector3& v : vertices) left = std::min(left, v.x), right = std::max(right, v.x);
        float leftLift = 0, rightLift = 0;
        for (const Vector3& v : vertices) {
            if (v.x < left + 0.5f) leftLift = std::max(leftLift, -v.z);
            if (v.x > right - 0.5f) rightLift = std::max(rightLift, -v.z);
        }
        return std::pair{leftLift, rightLift};
    };
    float highestLeft = 0;
    bool leftUpRightDown = false;
    while (Anim::isFolding) {
        const auto [left, right] = endLifts(StripVertices(line));
        highestLeft = std::max(highestLeft, left);
        leftUpRightDown = leftUpRightDown || (left > 1.5f && right < 0.2f);
        Step();
    }
    EXPECT_TRUE(leftUpRightDown) << "one end well up while the other still lies on the board";
    EXPECT_GT(highestLeft, 2.0f) << "pulled up higher than it then flies";
    // Peeled, it lies level at the height it flies at.
    for (const Vector3& v : StripVertices(line)) {
        EXPECT_GT(-v.z, 1.1f);
        EXPECT_LT(-v.z, 1.35f);
    }
}

TEST_F(GameCompletionLevelTwo, EachWoundStripShowsAsARingOfItsOwnColourTheLastOneOutside) {
    LevelsController& controller = *LevelsController::instance;
    Reel& reel = *controller.Reel;
    ASSERT_GE(controller.lines.size(), 2u);
    std::vector<Color> wound;
    for (int k = 0; k < 2; ++k) {
        Line& line = *controller.lines[size_t(k)];
        const LineMaterial* palette = LineCreator::Instance()->Entry(static_cast<int>(line.MyColor));
        ASSERT_TRUE(palette && palette->Face);
        wound.push_back(palette->Face->color);
        Flatten(line);
        Anim::instance->StartCoroutine(line.Complete());
        for (int i = 0; i < 600 && reel.woundAmount <= k; ++i) Step();
        ASSERT_EQ(reel.woundAmount, k + 1);
    }
    ASSERT_NE(wound[0], wound[1]) << "the level's first two strips should differ in colour";
    ASSERT_EQ(reel.bands.size(), 2u);
    EXPECT_EQ(reel.bands[0].colour, wound[0]);
    EXPECT_EQ(reel.bands[1].colour, wound[1]);
    // Drawn: the face's inner ring in the first strip's colour, its outer ring, the side, the
    // shell round it and the tail in the second's.
    MeshRenderer* body = reel.ReelMesh.get();
    const Mesh* mesh = body->drawnMesh();
    ASSERT_NE(mesh, nullptr);
    const auto& materials = body->sharedMaterials();
    ASSERT_GE(mesh->subMeshCount(), 3);
    ASSERT_GE(materials.size(), 3u);
    EXPECT_FALSE(mesh->subMeshes[2].empty());
    EXPECT_EQ(materials[2]->color, wound[0]);
    EXPECT_EQ(materials[0]->color, wound[1]);
    EXPECT_EQ(reel.FakeWindingMesh->sharedMaterials()[0]->color, wound[1]);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(reel.tailMesh->sharedMaterials()[0]->color, wound[1]);
}
