// Taps and swipes on built strips: which hinge moves, what a move leaves behind, and the
// feedback of refused touches.
#include <cmath>

#include "Scripts/CurveTower.h"
#include "Scripts/Line.h"
#include "tests/app/touch/TouchSceneTest.h"

namespace spool::testing {
namespace {

class TouchFoldTest : public TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        strip = Place(Spec(5, {{3}, {2}}));
        const auto hinges = MovingHinges(strip);
        inner = hinges[0];
        tip = hinges[1];
        Frames(1);  // the bends find their fold marks
        folded = Snapshot();
    }

    std::vector<std::vector<Vector3>> Snapshot() {
        std::vector<std::vector<Vector3>> out;
        for (Deformable* part : Parts(strip)) out.push_back(DeformedWorld(part));
        return out;
    }
    static float MaxGap(const std::vector<std::vector<Vector3>>& a,
                        const std::vector<std::vector<Vector3>>& b) {
        float gap = 0;
        for (size_t p = 0; p < a.size(); ++p)
            for (size_t v = 0; v < a[p].size(); ++v) gap = std::max(gap, glm::length(a[p][v] - b[p][v]));
        return gap;
    }
    std::vector<std::vector<Vector3>> FlatLayout() {
        std::vector<std::vector<Vector3>> out;
        for (Deformable* part : Parts(strip)) out.push_back(FlatWorld(part));
        return out;
    }
    /// A point on the root part that no folded flap covers.
    Vector2 BareRoot() const { return ScreenOf(strip->transform()->TransformPoint({0.5f, 0, 0})); }
    static void ExpectRestsAt(RotatePivot* hinge, bool isFolded) {
        const float angle = isFolded ? 180.0f : 0.0f;
        EXPECT_EQ(hinge->Folded, isFolded);
        EXPECT_NEAR(hinge->CompletedBend->Angle(), angle, 1e-4f);
        EXPECT_NEAR(hinge->transform()->localEulerAngles().z, angle, 1e-3f);
    }

    GameObject* strip = nullptr;
    RotatePivot* inner = nullptr;  // the fold next to the root part
    RotatePivot* tip = nullptr;    // the fold nested under it
    std::vector<std::vector<Vector3>> folded;
};

TEST_F(TouchFoldTest, TapsUnfoldFromTheTipTowardsTheRootUntilTheStripLiesFlat) {
    ASSERT_GT(MaxGap(folded, FlatLayout()), 1);
    TapHinge(tip);
    EXPECT_TRUE(Anim::isFolding);
    UntilSettled();
    ExpectRestsAt(tip, false);
    EXPECT_TRUE(inner->Folded);
    EXPECT_EQ(progress->foldsAmount, 1);
    EXPECT_EQ(FoldMark(tip), std::make_pair(true, 0.67f));  // the mark shows where a re-fold may go

    TapHinge(inner);
    while (inner->CompletedBend->Angle() > 0) Frames(1);  // the last unfold ends
    ExpectRestsAt(inner, false);
    EXPECT_LT(MaxGap(Snapshot(), FlatLayout()), 1e-3f);  // every part lies where it was laid out
    EXPECT_EQ(level->currentMoves, 20);                  // only challenges count moves
    // Flat and free, the strip starts to leave at once, and its fold marks go with it.
    EXPECT_TRUE(strip->GetComponent<Line>()->peeled);
    EXPECT_FALSE(FoldMark(inner).first);
    EXPECT_FALSE(FoldMark(tip).first);
}

TEST_F(TouchFoldTest, ARefusedTouchGivesTheFeedbackOfTheHingeThatRefusedIt) {
    // The inner fold still has the folded tip beyond it: refused, and its shake shows nothing.
    TapHinge(inner);
    EXPECT_TRUE(inner->Folded);
    EXPECT_FALSE(Anim::isFolding);
    EXPECT_TRUE(anim->shakedBends.empty());

    // The bare root part belongs to the root hinge: the whole strip stretches.
    const float startScale = strip->transform()->localScale().x;
    Tap(BareRoot());
    ASSERT_EQ(anim->shakedBends.size(), 1u);
    EXPECT_EQ(anim->shakedBends[0].get(), strip->transform());
    EXPECT_NE(strip->transform()->localScale().x, startScale);
    Frames(20);
    EXPECT_TRUE(anim->shakedBends.empty());
    EXPECT_FLOAT_EQ(strip->transform()->localScale().x, startScale);

    // A tip held below another strip's hinge in a tower rocks its part.
    StripSpec aside = Spec(3, {{2}});
    aside.position = {0, 6, 0};
    RotatePivot* other = MovingHinges(Place(aside))[0];
    auto* tower = GameObject::Create("Tower")->AddComponent<CurveTower>();
    tower->configs = {{other, nullptr, nullptr}, {tip, nullptr, nullptr}};
    tower->linesHierarchy = {other->gameObject(), tip->gameObject()};
    tower->Awake();
    Transform* tipBend = tip->Deformer()->transform();
    TapHinge(tip);
    ASSERT_EQ(anim->shakedBends.size(), 1u);
    EXPECT_EQ(anim->shakedBends[0].get(), tipBend);
    EXPECT_TRUE(tip->Folded);
    EXPECT_TRUE(TouchController::shakePivots.empty());
    EXPECT_FALSE(TouchController::SelectedObject);  // a refusal drops the selection
}

TEST_F(TouchFoldTest, ATapReFoldsTheInnermostOpenHingeOnlyFromTheSecondUnfoldOn) {
    TapHinge(tip);
    UntilSettled();
    ASSERT_FALSE(tip->Folded);
    const auto open = Snapshot();

    TapHinge(tip);  // one unfold made so far: the touch is spent without a move
    UntilSettled();
    EXPECT_FALSE(tip->Folded);
    EXPECT_LT(MaxGap(Snapshot(), open), 1e-5f);

    progress->foldsAmount = 2;
    TapHinge(tip);
    UntilSettled();
    ExpectRestsAt(tip, true);
    EXPECT_FLOAT_EQ(tip->CompletedBend->Top(), tip->startTop);
    EXPECT_LT(MaxGap(Snapshot(), folded), 1e-3f);  // back exactly where the level began
    EXPECT_EQ(progress->foldsAmount, 2);           // a fold is not counted
}

TEST_F(TouchFoldTest, ATapOnAnOpenHingeWhoseParentIsOpenTooReFoldsTheParent) {
    // A fold on the other side keeps the strip on the board once both right folds are open.
    strip->SetActive(false);
    strip = Place(Spec(5, {{3}, {2}}, {{2}}));
    inner = strip->transform()->Find("BendR0/HingeR0")->gameObject()->GetComponent<RotatePivot>();
    tip = inner->transform()->Find("ColliderR0/BendR1/HingeR1")->gameObject()->GetComponent<RotatePivot>();
    Frames(1);
    TapHinge(tip);
    UntilSettled();
    TapHinge(inner);
    UntilSettled();
    ASSERT_FALSE(inner->Folded);
    TapHinge(tip);
    UntilSettled();
    ExpectRestsAt(inner, true);
    ExpectRestsAt(tip, false);
}

TEST_F(TouchFoldTest, AFingerHeldStillOnAHingeActsAsARelease) {
    source.Press(UncoveredPointOf(tip));
    source.Hold(5);
    Frames(6);  // down, then 5/60 s still
    EXPECT_FALSE(Anim::isFolding);
    source.Hold(2);
    Frames(2);  // past the touch delay of 0.1 s
    EXPECT_TRUE(Anim::isFolding);
    EXPECT_FALSE(tip->Folded);
    EXPECT_FALSE(TouchController::SelectedObject);
}

TEST_F(TouchFoldTest, ACancelledTouchMovesNothingAndTheNextTouchGoesToWhatLiesUnderIt) {
    source.Press(UncoveredPointOf(tip));
    source.Cancel();
    Frames(2);
    EXPECT_FALSE(TouchController::SelectedObject);
    EXPECT_FALSE(tip->isTouchStarted);
    EXPECT_FALSE(Anim::isFolding);

    // The next tap lands on the bare root: the root refuses and the strip stretches, while the
    // hinge the cancelled touch held stays folded.
    Tap(BareRoot());
    ASSERT_EQ(anim->shakedBends.size(), 1u);
    EXPECT_EQ(anim->shakedBends[0].get(), strip->transform());
    UntilSettled();
    for (RotatePivot* hinge : {tip, inner}) {
        EXPECT_TRUE(hinge->Folded);
        EXPECT_FLOAT_EQ(hinge->Deformer()->Angle(), 180);
    }
}

TEST_F(TouchFoldTest, ATapDuringTheIdleHintRemembersTheRestingAngleForTheReFold) {
    controller->hideHints = false;
    progress->levelPivots = {inner, tip};
    BendDeformer* tipBend = tip->Deformer();
    for (int i = 0; i < 400 && !(tipBend->isShaking && tipBend->Angle() < 177); ++i) Frames(1);
    ASSERT_TRUE(tipBend->isShaking);
    ASSERT_LT(tipBend->Angle(), 177);  // caught mid-wiggle

    TapHinge(tip);
    UntilSettled();
    ASSERT_FALSE(tip->Folded);
    EXPECT_FLOAT_EQ(tip->startBendAngle, 180);

    controller->hideHints = true;
    progress->foldsAmount = 2;
    TapHinge(tip);  // the re-fold lays the flap back flat, not skewed by the wiggle
    UntilSettled();
    ExpectRestsAt(tip, true);
    EXPECT_LT(MaxGap(Snapshot(), folded), 1e-3f);
}

TEST_F(TouchFoldTest, TheIdleHintWigglesTheOnlyHingeThatMayUnfoldEveryFewSeconds) {
    controller->hideHints = false;
    progress->levelPivots = {inner, tip};  // the inner fold has a folded hinge beyond it
    BendDeformer* tipBend = tip->Deformer();
    const auto framesUntilShaking = [&](bool shaking) {
        int n = 0;
        while (tipBend->isShaking != shaking && n < 1000) {
            Frames(1);
            ++n;
        }
        return n;
    };
    EXPECT_NEAR(framesUntilShaking(true), 180, 1);  // 3 s idle
    EXPECT_FALSE(inner->Deformer()->isShaking);
    EXPECT_NEAR(framesUntilShaking(false), 21, 1);  // the wiggle's 0.35 s, which restart the idle time
    EXPECT_FLOAT_EQ(tipBend->Angle(), 180);
    EXPECT_NEAR(framesUntilShaking(true), 180, 1);

    TapHinge(tip);  // nothing left that may unfold: no hint, the timer keeps running
    UntilSettled();
    progress->levelPivots = {inner};
    level->currentMoves = 0;
    Frames(200);
    EXPECT_FALSE(inner->Deformer()->isShaking);
    EXPECT_GT(controller->timer, 3);
}

/// A swipe on the folded tip: it counts once it is long enough, in any direction.
struct SwipeLength {
    SwipeDistanceType type;
    float fixedShare;  ///< fixedSwipeDistance as a share of the distance to the bend
    float swipeShare;  ///< first swipe as a share of the distance to the bend
    bool moves;        ///< the first swipe starts the unfold
};

class SwipeLengthTest : public TouchFoldTest, public ::testing::WithParamInterface<SwipeLength> {};

TEST_P(SwipeLengthTest, ASwipeCountsFromTheDistanceToTheBendOrFromTheFixedLength) {
    const SwipeLength& row = GetParam();
    const Vector2 start = UncoveredPointOf(tip);
    source.Press(start);
    Frames(1);
    const float toBend = tip->startDistanceToBend;
    ASSERT_GT(toBend, 20);
    settings->swipeDistanceType = row.type;
    settings->fixedSwipeDistance = row.fixedShare * toBend;

    source.MoveTo(start + Vector2(0, row.swipeShare * toBend));
    Frames(1);
    EXPECT_EQ(Anim::isFolding, row.moves);
    source.MoveTo(start + Vector2(0, 1.05f * toBend));  // a swipe that grows far enough counts
    Frames(1);
    EXPECT_TRUE(Anim::isFolding);
    EXPECT_FALSE(tip->Folded);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SwipeLengthTest,
                         ::testing::Values(SwipeLength{SwipeDistanceType::DistanceToBend, 0.1f, 0.5f, false},
                                           SwipeLength{SwipeDistanceType::DistanceToBend, 0.1f, 1.01f, true},
                                           SwipeLength{SwipeDistanceType::FixedDistance, 0.25f, 0.3f, true},
                                           SwipeLength{SwipeDistanceType::FixedDistance, 0.3f, 0.31f, true},
                                           SwipeLength{SwipeDistanceType::FixedDistance, 0.5f, 0.3f, false}));

/// A swipe on the open tip while the inner fold is still folded: the swipe picks the hinge. On a
/// straight strip the tip's fold-back direction is the inner fold's unfold direction, so the
/// sector type alone decides a swipe along it.
enum class SwipeAlong { AgainstOwnFold, AlongOwnFold, Across };
struct SectorSwipe {
    SectorType type;
    SwipeAlong along;
    bool innerOpens, tipFolds;
};

class SectorSwipeTest : public TouchFoldTest, public ::testing::WithParamInterface<SectorSwipe> {};

TEST_P(SectorSwipeTest, TheSwipeDirectionChoosesBetweenTheHingeAndItsParent) {
    const SectorSwipe& row = GetParam();
    settings->sectorsType = row.type;
    TapHinge(tip);
    UntilSettled();
    progress->foldsAmount = 2;  // a re-fold of the tip is allowed
    const Vector2 start = UncoveredPointOf(tip);
    source.Press(start);
    Frames(1);
    ASSERT_TRUE(tip->moveParent);
    const Vector2 unfold = glm::normalize(Vector2(tip->parentUnfoldVector));
    const Vector2 foldBack = -glm::normalize(Vector2(tip->myFoldVector));
    ASSERT_LT(glm::distance(unfold, foldBack), 1e-3f);
    const Vector2 dir = row.along == SwipeAlong::AgainstOwnFold ? foldBack
                        : row.along == SwipeAlong::AlongOwnFold ? -foldBack
                                                                : Vector2(-foldBack.y, foldBack.x);
    source.MoveTo(start + dir * (tip->startDistanceToBend * 1.2f + 10));
    source.Release();
    UntilSettled();
    EXPECT_EQ(inner->Folded, !row.innerOpens);
    EXPECT_EQ(tip->Folded, row.tipFolds);
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, SectorSwipeTest,
    ::testing::Values(SectorSwipe{SectorType::ParentPriority, SwipeAlong::AgainstOwnFold, true, false},
                      SectorSwipe{SectorType::ChildPriority, SwipeAlong::AgainstOwnFold, false, true},
                      SectorSwipe{SectorType::ParentPriority, SwipeAlong::Across, false, false},
                      SectorSwipe{SectorType::ChildPriority, SwipeAlong::AlongOwnFold, false, false}));

}  // namespace
}  // namespace spool::testing
