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
#include "app/host/GameHost.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/Transform.h"

using namespace spool;

namespace {

class GameCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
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
    std::unique_ptr<GameHost> host;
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
