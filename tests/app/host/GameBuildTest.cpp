// The shipped game, booted headless the way spool sim does: what a level build wires.
#include <gtest/gtest.h>

#include "Scripts/AdMediationBootstrap.h"
#include "Scripts/AttributionBootstrap.h"
#include "Scripts/LevelsController.h"
#include "Scripts/ReviewPromptManager.h"
#include "platform/log/Log.h"
#include "Scripts/Line.h"
#include "app/host/GameHost.h"
#include "tests/app/host/ShippedGame.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using namespace spool;

namespace {

// Each test boots its own game. Controller() reads the static instance on every call, so no test
// holds a controller reference across a level change.
class GameBuild : public ::testing::Test {
protected:
    void SetUp() override {
        host = spool::testing::BootShippedGame();
        // A fatal failure here makes gtest skip the test body, so the tests use host without
        // checking it again.
        ASSERT_TRUE(host);
    }
    LevelsController& Controller() { return *LevelsController::instance; }
    std::unique_ptr<GameHost> host;
};

}  // namespace

TEST_F(GameBuild, EveryStripOfEveryInnerLevelGetsItsPeelOffCurveAndLengthWhileItsInnerLevelIsHidden) {
    // Level02 has two inner levels; the second is hidden while the first is played.
    Controller().NextLevelButton();
    host->Step();
    ASSERT_TRUE(LevelsController::instance);
    ASSERT_EQ(Controller().levelCounter, 2);
    ASSERT_GE(Controller().lines.size(), 2u);
    for (const Ref<Line>& ref : Controller().lines) {
        Line* line = ref.get();
        ASSERT_TRUE(line);
        SCOPED_TRACE(line->transform()->Path());
        ASSERT_TRUE(line->peelOffCurve);
        auto* peel = line->peelOffCurve->gameObject()->GetComponent<CurveDisplaceDeformer>();
        ASSERT_NE(peel, nullptr);
        EXPECT_FALSE(peel->gameObject()->activeSelf());  // switched off until the strip peels off
        // Passing true takes in inactive objects too; otherwise the parts of the hidden inner
        // level could be passed over and the loop would prove nothing about them.
        for (Deformable* part : line->GetComponentsInChildren<Deformable>(true)) {
            bool listed = false;
            // The peel deformer may stand anywhere in the part's list, so one match among its
            // elements is enough.
            for (const DeformerElement& e : part->deformerElements) listed |= e.component.get() == peel;
            EXPECT_TRUE(listed) << part->gameObject()->name;
        }
        // Rules out a zero length, which the comparison below would accept if both sides were
        // zero.
        EXPECT_GT(line->fullLength, 0.0f);
        EXPECT_FLOAT_EQ(line->fullLength, line->PartMeshLength());
    }
}

TEST_F(GameBuild, SceneReloadsKeepOneOfEachServiceAndStartTheSdksOnce) {
    // The loop variable is the counter expected after each press: 2, 3, then 4, so three level
    // changes in all.
    for (int level = 2; level <= 4; ++level) {
        Controller().NextLevelButton();
        for (int i = 0; i < 5; ++i) host->Step();
        ASSERT_EQ(Controller().levelCounter, level);
    }
    Runtime& rt = *host->runtime();
    EXPECT_EQ(rt.FindObjectsOfType<AdMediationBootstrap>().size(), 1u);
    EXPECT_EQ(rt.FindObjectsOfType<AttributionBootstrap>().size(), 1u);
    EXPECT_EQ(rt.FindObjectsOfType<ReviewPromptManager>().size(), 1u);
    int initialisations = 0;
    for (const LogEntry& e : Log::Captured()) {
        // rfind from position 0 matches only at the start of the text, and each match adds 1.
        initialisations += e.text.rfind("Ad mediation: initialising", 0) == 0;
        EXPECT_EQ(e.text.find("already started"), std::string::npos) << e.text;
    }
    // Zero fails as well as two: the start must have been logged, and only once across all the
    // level changes.
    EXPECT_EQ(initialisations, 1);
}
