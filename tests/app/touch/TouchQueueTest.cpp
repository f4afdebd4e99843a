// Touches made while a fold runs: queued once per ray, replayed as instant touches after the
// fold's release point, dropped when a replay finds nobody to take it; and the strip's
// completion check at the end of its last unfold.
#include "Scripts/CurveTower.h"
#include "tests/app/touch/TouchSceneTest.h"

namespace spool::testing {
namespace {

class TouchQueueTest : public TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        long_ = Place(Spec(5, {{3}, {2}}));
        tip = MovingHinges(long_)[1];
        StripSpec shortSpec = Spec(3, {{2}});
        shortSpec.position = {0, 5, 0};
        short_ = Place(shortSpec);
        single = MovingHinges(short_)[0];
        Frames(1);
    }
    /// A screen point with no collider under it.
    static Vector2 Nowhere() { return {1000, 100}; }
    void QueueTap(const Vector2& at) {
        source.Press(at);
        source.Release();
        Frames(2);
    }

    GameObject* long_ = nullptr;
    GameObject* short_ = nullptr;
    RotatePivot* tip = nullptr;     // the outermost fold of the long strip
    RotatePivot* single = nullptr;  // the only fold of the short strip
};

TEST_F(TouchQueueTest, ATapDuringAFoldIsQueuedOnceAndReplayedAsAnInstantTouchAfterTheRelease) {
    TapHinge(tip);
    ASSERT_TRUE(Anim::isFolding);
    const Vector2 onSingle = UncoveredPointOf(single);
    QueueTap(onSingle);
    QueueTap(onSingle);  // the same pixel again: the same ray
    EXPECT_EQ(controller->rayQueue.size(), 1u);
    EXPECT_EQ(LogCount("<color=red>Touch To Queue - 1</color>"), 2);
    EXPECT_TRUE(single->Folded);

    while (Anim::isFolding) Frames(1);  // the tip's release point
    Frames(1);                          // the queued tap is replayed: no swipe, no release needed
    EXPECT_EQ(LogCount("<color=orange>Try Move From Queue - 0</color>"), 1);
    EXPECT_FALSE(single->Folded);
    EXPECT_TRUE(Anim::isFolding);
    EXPECT_GT(tip->CompletedBend->Angle(), 0);  // the tip's bend is still on its way

    while (tip->CompletedBend->Angle() > 0) Frames(1);
    EXPECT_TRUE(Anim::isFolding);  // the tip's animation ended without touching the new fold's flags
    EXPECT_TRUE(Anim::coroutine.IsRunning());
    UntilSettled();
    EXPECT_FLOAT_EQ(single->CompletedBend->Angle(), 0);
    EXPECT_TRUE(controller->rayQueue.empty());
}

TEST_F(TouchQueueTest, TheSameSpotTappedAgainWhileTheCameraEasesIsQueuedOnce) {
    TapHinge(tip);
    ASSERT_TRUE(Anim::isFolding);
    const Vector2 onSingle = UncoveredPointOf(single);
    QueueTap(onSingle);
    camera->transform()->SetPosition(camera->transform()->position() + Vector3(0.05f, 0.03f, -0.1f));
    QueueTap(onSingle);                     // the re-framing camera gives the same pixel another ray
    QueueTap(onSingle + Vector2(0.5f, 0));  // within a pixel: the same spot
    EXPECT_EQ(controller->rayQueue.size(), 1u);
    QueueTap(Nowhere());  // a different spot is a different touch
    EXPECT_EQ(controller->rayQueue.size(), 2u);

    while (Anim::isFolding) Frames(1);
    UntilSettled();
    EXPECT_FALSE(single->Folded);
    EXPECT_TRUE(controller->rayQueue.empty());
}

/// What lies under the first queued tap; a tap on the short strip's fold is queued after it.
enum class FirstQueued { Nothing, RootOfShortStrip };

class DroppedQueueTest : public TouchQueueTest, public ::testing::WithParamInterface<FirstQueued> {};

TEST_P(DroppedQueueTest, AReplayThatNobodyTakesDropsEveryQueuedTouch) {
    TapHinge(tip);
    const Vector2 first = GetParam() == FirstQueued::Nothing
                              ? Nowhere()
                              : ScreenOf(short_->transform()->TransformPoint({0.3f, 0, 0}));
    QueueTap(first);
    QueueTap(UncoveredPointOf(single));
    ASSERT_EQ(controller->rayQueue.size(), 2u);

    while (Anim::isFolding) Frames(1);
    Frames(1);
    EXPECT_TRUE(controller->rayQueue.empty());
    const bool stretched = !anim->shakedBends.empty() && anim->shakedBends[0].get() == short_->transform();
    EXPECT_EQ(stretched, GetParam() == FirstQueued::RootOfShortStrip);  // a refusing root still stretches
    UntilSettled();
    EXPECT_TRUE(single->Folded);
    EXPECT_FALSE(TouchController::SelectedObject);
}

INSTANTIATE_TEST_SUITE_P(Replays, DroppedQueueTest,
                         ::testing::Values(FirstQueued::Nothing, FirstQueued::RootOfShortStrip));

/// How the finger that started a fold by its swipe leaves the screen while the fold runs.
enum class FingerLeaves { Lifted, Cancelled };

class FingerLeavesTest : public TouchQueueTest, public ::testing::WithParamInterface<FingerLeaves> {};

TEST_P(FingerLeavesTest, AFingerLeavingDuringTheFoldItsSwipeStartedLetsTheNextTapReachAnotherHinge) {
    const Vector2 onTip = UncoveredPointOf(tip);
    source.Press(onTip);
    Frames(1);
    source.MoveTo(onTip + Vector2(300, 0));  // long enough: the tip's unfold starts mid-touch
    Frames(1);
    ASSERT_TRUE(Anim::isFolding);
    if (GetParam() == FingerLeaves::Lifted)
        source.Release();
    else
        source.Cancel();
    Frames(1);
    UntilSettled();
    ASSERT_FALSE(tip->Folded);

    TapHinge(single);
    UntilSettled();
    EXPECT_FALSE(single->Folded) << "the tap went to the hinge the swipe had held";
    EXPECT_FALSE(tip->Folded);
}

INSTANTIATE_TEST_SUITE_P(Fingers, FingerLeavesTest,
                         ::testing::Values(FingerLeaves::Lifted, FingerLeaves::Cancelled));

TEST_F(TouchQueueTest, TheLastUnfoldOfAStripRunsTheCompletionCheckOnceWhenItsAnimationEnds) {
    progress->firstGame = true;
    TapHinge(single);
    Frames(10);  // past the release point, the bend still moving
    EXPECT_FALSE(store.HasKey("Tutorial"));
    UntilSettled();
    EXPECT_TRUE(store.HasKey("Tutorial"));
    EXPECT_EQ(store.GetInt("Tutorial"), 0);
    EXPECT_FALSE(progress->firstGame);

    store.SetInt("Tutorial", 1);
    progress->firstGame = true;
    Frames(30);
    EXPECT_EQ(store.GetInt("Tutorial"), 1);  // no second check without a second unfold
    EXPECT_TRUE(progress->firstGame);

    TapHinge(tip);  // an unfold that leaves the long strip folded completes nothing
    UntilSettled();
    EXPECT_TRUE(progress->firstGame);
}

TEST_F(TouchQueueTest, AHingeLeavingATowerLetsTheTowerCompleteTheStripsItNoLongerHolds) {
    auto* tower = GameObject::Create("Tower")->AddComponent<CurveTower>();
    tower->configs = {{tip, nullptr, nullptr}, {single, nullptr, nullptr}};
    tower->linesHierarchy = {tip->gameObject(), single->gameObject()};
    tower->Awake();
    SetFolded(single, false);  // flat, but held below the long strip's tip
    progress->firstGame = true;
    single->OnHide();
    EXPECT_TRUE(progress->firstGame);  // still held: nothing completes

    tower->LinesList.erase(tower->LinesList.begin());  // the long strip is put away
    tip->OnHide();
    EXPECT_FALSE(progress->firstGame);
    EXPECT_EQ(store.GetInt("Tutorial"), 0);
}

TEST_F(TouchQueueTest, AFoldShorterThanAFrameHappensWholeInsideTheTouchFrame) {
    anim->FoldDuration = 0.001f;
    progress->firstGame = true;
    TapHinge(single);
    EXPECT_FALSE(single->Folded);
    EXPECT_EQ(single->CompletedBend->Angle(), 0);
    EXPECT_EQ(single->CompletedBend->Top(), anim->endTop);
    EXPECT_FALSE(Anim::isFolding);
    EXPECT_FALSE(Anim::isAnimated);
    EXPECT_FALSE(Anim::coroutine);     // never held a handle
    EXPECT_TRUE(progress->firstGame);  // the hinge's wait ends on the next frame
    Frames(1);
    EXPECT_FALSE(progress->firstGame);
}

}  // namespace
}  // namespace spool::testing
