// Hinge rules on built strips: which hinge may unfold, when a strip counts as flat, and when
// hinges set themselves up.
#include "Scripts/Anim.h"
#include "Scripts/CurveTower.h"
#include "Scripts/Line.h"
#include "Scripts/Tutorial.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MainLevel.h"
#include "tests/app/content/StripTestSupport.h"

namespace spool::testing {
namespace {

// Checks the fold rules on a real five-unit strip with two folds, the tip nested under the root
// fold, instead of on mocked hinges. SetUp builds the level first and then the strip, so each test
// starts with three moves and both hinges folded. The tests then change fold state, move count,
// tutorial stage, tower membership or the running-fold flag, and ask the hinges or their line what
// is allowed. Several of those inputs are static, so they have to be put back before the next
// test.
class PivotRulesTest : public StripTest {
protected:
    void SetUp() override {
        StripTest::SetUp();
        level = GameObject::Create("Level")->AddComponent<MainLevel>();
        level->currentMoves = 3;
        MainLevel::Current = level;
        strip = Place(Spec(5, {{3}, {2}}));
        // MovingHinges lists the folds from the root outwards and leaves out the fixed root hinge,
        // which RootHinge() fetches by its path.
        const auto hinges = MovingHinges(strip);
        root = hinges[0];
        tip = hinges[1];
    }
    void TearDown() override {
        // Both are static and would otherwise carry this test's level or creator into the next
        // test.
        MainLevel::Current.Reset();
        LineCreator::instance.Reset();
    }
    RotatePivot* RootHinge() const {
        return strip->transform()->Find("Root/RootHinge")->GetComponent<RotatePivot>();
    }
    // Pass the hinges top first: the order decides which one counts as covered. configs and
    // linesHierarchy are filled in step, so entry i of both describes the same hinge.
    CurveTower* TowerHolding(std::vector<RotatePivot*> stackTopFirst) {
        auto* tower = GameObject::Create("Tower")->AddComponent<CurveTower>();
        tower->configs.clear();
        tower->linesHierarchy.clear();
        for (RotatePivot* h : stackTopFirst) {
            tower->configs.push_back({h, nullptr, nullptr});
            tower->linesHierarchy.push_back(h->gameObject());
        }
        tower->Awake();  // built after Create: set up again with the configuration
        return tower;
    }

    MainLevel* level = nullptr;
    GameObject* strip = nullptr;
    RotatePivot* root = nullptr;  // the fold next to the root part
    RotatePivot* tip = nullptr;   // the fold nested under it
};

TEST_F(PivotRulesTest, HingesFindTheirRelativesAlongTheStrip) {
    EXPECT_EQ(tip->FindParentPivot(tip->transform()), root);
    // The root hinge is not reported as a parent, so the fold next to it is the start of the
    // chain.
    EXPECT_EQ(RotatePivot::FindParentPivot(root->transform()), nullptr);
    EXPECT_EQ(root->FindChildPivot(root->transform()), tip);
    EXPECT_EQ(tip->FindChildPivot(tip->transform()), nullptr);
    // The search begins at the given transform itself, so the tip gets its own bend and not the
    // inner fold's.
    EXPECT_EQ(RotatePivot::FindParentBend(tip->transform()), tip->Deformer());
    EXPECT_EQ(tip->myBend(), tip->Deformer());
    EXPECT_TRUE(RootHinge()->IsRootPivot());
    EXPECT_FALSE(tip->IsRootPivot());
}

TEST_F(PivotRulesTest, OnlyTheOutermostFoldedHingeMayUnfold) {
    struct Step {
        bool tipFolded, rootFolded;
        int moves;
        bool tipMay, rootMay;
    };
    const Step steps[] = {
        {true, true, 3, true, false},     // the tip goes first
        {false, true, 3, false, true},    // then the fold nearer the root
        {false, false, 3, false, false},  // a flat strip has nothing to unfold
        {true, true, 0, false, false},    // no moves left
    };
    // Both folds are set in every row, so no row depends on the one before.
    for (const Step& s : steps) {
        SetFolded(tip, s.tipFolded);
        SetFolded(root, s.rootFolded);
        level->currentMoves = s.moves;
        // The message prints the row's values run together: 113 means tip folded, root folded,
        // three moves.
        EXPECT_EQ(tip->CanUnfold(), s.tipMay) << s.tipFolded << s.rootFolded << s.moves;
        EXPECT_EQ(root->CanUnfold(), s.rootMay) << s.tipFolded << s.rootFolded << s.moves;
    }
    EXPECT_FALSE(RootHinge()->CanUnfold());
}

TEST_F(PivotRulesTest, WhileATutorialRunsOnlyItsCurrentHingeMayUnfold) {
    GameObject* guide = GameObject::Create("Tutorial");
    auto* tutorial = guide->AddComponent<Tutorial>();
    // The stage indexes this queue: 0 asks for the tip, 1 for the inner fold, and 2 is past the
    // end.
    tutorial->pivotsQueue = {tip, root};
    tutorial->Initialize();
    struct Row {
        int stage;
        bool tipFolded, tipMay, rootMay;
    } rows[] = {
        {0, true, true, false},    // the tutorial asks for the tip, which may go first anyway
        {1, true, false, false},   // it asks for the inner fold: the tip waits, the inner one is blocked
        {1, false, false, true},   // with the tip open the inner fold may go
        {2, false, false, false},  // past its last stage nothing may unfold
    };
    for (const Row& r : rows) {
        tutorial->stage = r.stage;
        SetFolded(tip, r.tipFolded);
        EXPECT_EQ(tip->CanUnfold(), r.tipMay) << r.stage << r.tipFolded;
        EXPECT_EQ(root->CanUnfold(), r.rootMay) << r.stage << r.tipFolded;
    }
    // Destroyed at once, since the stage is still 2 and would block everything. The tip is open by
    // now and the inner fold still folded, so the inner fold may go.
    DestroyImmediate(guide);
    EXPECT_TRUE(root->CanUnfold());  // without a tutorial only the fold rules count
}

TEST_F(PivotRulesTest, CanUnfoldFillsTheBendItWillAnimate) {
    EXPECT_FALSE(tip->CompletedBend);
    // The query has a side effect: it stores the bend, which was empty until this call.
    EXPECT_TRUE(tip->CanUnfold());
    EXPECT_EQ(tip->CompletedBend.get(), tip->Deformer());
}

TEST_F(PivotRulesTest, AHingeMayMoveOnlyWhenNothingBlocksIt) {
    struct Row {
        bool tipFolded;
        int moves;
        bool folding, peeled, external;
        bool rootMay, tipMay;
        const char* why;
    };
    // The external flag adds the move count and the running fold to the checks. With 0 moves, true
    // refuses both hinges and false lets both move; a folded tip or a peeled strip is not waived
    // in these rows. Unlike CanUnfold, an open hinge may pass.
    const Row rows[] = {
        {false, 3, false, false, true, true, true, "nothing blocks either"},
        {true, 3, false, false, true, false, true, "a folded hinge beyond the inner fold"},
        {false, 0, false, false, true, false, false, "no moves left"},
        {false, 0, false, false, false, true, true, "moves are not asked for"},
        {false, 3, true, false, true, false, false, "a fold is running"},
        {false, 3, true, false, false, true, true, "the running fold is not asked for"},
        {false, 3, false, true, false, false, false, "the strip has begun to peel off"},
    };
    auto* line = strip->GetComponent<Line>();
    for (const Row& r : rows) {
        SetFolded(tip, r.tipFolded);
        level->currentMoves = r.moves;
        Anim::isFolding = r.folding;
        line->peeled = r.peeled;
        EXPECT_EQ(root->CanMove(r.external), r.rootMay) << r.why;
        EXPECT_EQ(tip->CanMove(r.external), r.tipMay) << r.why;
        EXPECT_FALSE(RootHinge()->CanMove(r.external)) << r.why;
    }
    // A static flag: left set, it would make later tests see a fold in progress.
    Anim::isFolding = false;
}

TEST_F(PivotRulesTest, AHingeBelowTheTopOfATowerMayNotUnfold) {
    auto* other = Place(Spec(3, {{2}}));
    RotatePivot* top = MovingHinges(other)[0];
    // The tip is folded, outermost and has moves left, so only its place under the other strip's
    // hinge can refuse it.
    TowerHolding({top, tip});
    EXPECT_TRUE(tip->IsOnStackBottom());
    EXPECT_FALSE(tip->CanUnfold());
    EXPECT_FALSE(top->IsOnStackBottom());
    EXPECT_TRUE(top->CanUnfold());
    EXPECT_EQ(tip->CurveTowers.size(), 1u);
}

TEST_F(PivotRulesTest, AStripIsFlatOnlyWithEveryHingeOpenAndNoneHeld) {
    auto* line = strip->GetComponent<Line>();
    EXPECT_FALSE(line->FullCheckComplete());
    SetFolded(tip, false);
    EXPECT_FALSE(line->FullCheckComplete());
    SetFolded(root, false);
    EXPECT_TRUE(line->FullCheckComplete());
    CurveTower* tower = TowerHolding({MovingHinges(Place(Spec(3, {{2}})))[0], root});
    EXPECT_FALSE(line->FullCheckComplete());
    // The list is top first, so erasing its first entry uncovers this strip's hinge. The other
    // strip's fold is still closed, which does not count against this line.
    tower->LinesList.erase(tower->LinesList.begin());  // the other strip leaves the tower
    EXPECT_TRUE(line->FullCheckComplete());
    strip->SetActive(false);
    EXPECT_FALSE(line->FullCheckComplete());
    EXPECT_FALSE(RotatePivot::CheckLineWin(nullptr));
}

TEST_F(PivotRulesTest, InTheConstructionSceneHingesSetUpOnTheirFirstFrame) {
    auto* creator = GameObject::Create("LineCreator")->AddComponent<LineCreator>();
    ASSERT_TRUE(creator->isInEditor);
    GameObject* built = Place(Spec(3, {{2}}));
    RotatePivot* hinge = MovingHinges(built)[0];
    // With a creator in the scene, Place leaves the hinge without angle or deformer; the single
    // step below supplies both, and the line reference.
    EXPECT_FLOAT_EQ(hinge->startAngle, 0);
    EXPECT_EQ(hinge->Deformer(), nullptr);
    rt.Step(1.0f / 60);
    EXPECT_NEAR(hinge->startAngle, 180, 1e-3f);
    EXPECT_NE(hinge->Deformer(), nullptr);
    EXPECT_EQ(hinge->line.get(), built->transform());
}

}  // namespace
}  // namespace spool::testing
