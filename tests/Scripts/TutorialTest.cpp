// The scripted tutorial: the hand at each stage's spot, the pulsing highlight areas, the one
// hinge that may move, and the hand put back when the last stage is done.
#include "FlowTestScene.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/Tutorial.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Animator.h"

namespace spool::flowtest {
namespace {

class TutorialTest : public FlowTest {
protected:
    GameObject* hand = nullptr;
    Animator* handAnimator = nullptr;
    Tutorial* tutorial = nullptr;
    RotatePivot* first = nullptr;
    RotatePivot* second = nullptr;
    GameObject* areaA = nullptr;
    GameObject* areaB = nullptr;

    /// A tutorial of `stages` stages (at most three) on its own object at (10, 0, 0); the areas
    /// of the stages are given by `areaOfStage` (0 = A, 1 = B).
    void MakeTutorial(std::vector<int> areaOfStage) {
        Boot();
        hand = GameObject::Create("Hand");
        hand->transform()->SetPosition(Vector3(0, -5, -1));
        handAnimator = AddChildObject(hand, "Pointer")->AddComponent<Animator>();
        controller()->tutorial = hand;
        GameObject* root = GameObject::Create("Inner");
        root->transform()->SetPosition(Vector3(10, 0, 0));
        first = AddChildObject(root, "First")->AddComponent<RotatePivot>();
        second = AddChildObject(root, "Second")->AddComponent<RotatePivot>();
        areaA = AddChildObject(root, "AreaA");
        areaA->AddComponent<SpriteRenderer>();
        areaB = AddChildObject(root, "AreaB");
        areaB->AddComponent<SpriteRenderer>();
        tutorial = root->AddComponent<Tutorial>();
        tutorial->tutorialPositions.clear();
        tutorial->pivotsQueue.clear();
        tutorial->areas.clear();
        RotatePivot* pivots[] = {first, second, first};
        for (size_t i = 0; i < areaOfStage.size(); ++i) {
            tutorial->tutorialPositions.push_back(Vector3(float(i), 1, 0));
            tutorial->pivotsQueue.emplace_back(pivots[i]);
            tutorial->areas.emplace_back(areaOfStage[i] == 0 ? areaA : areaB);
        }
    }
    float Alpha(GameObject* area) { return area->GetComponent<SpriteRenderer>()->color.a; }
};

TEST_F(TutorialTest, EachStageShowsTheHandAndItsAreaAndLetsOnlyItsHingeMove) {
    MakeTutorial({0, 1});
    tutorial->Initialize();
    EXPECT_TRUE(Tutorial::IsHere());
    EXPECT_NEAR(hand->transform()->position().x, 0, 1e-5);  // the first entry taken as a world position
    tutorial->StartNewStage();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FALSE(handAnimator->GetBool("Second"));
    EXPECT_NEAR(hand->transform()->position().x, 10, 1e-5);  // relative to the tutorial object
    EXPECT_TRUE(areaA->activeSelf());
    EXPECT_FALSE(areaB->activeSelf());
    Frames(3);
    EXPECT_GT(Alpha(areaA), 0.3f);  // fading in over 0.1 s
    EXPECT_LT(Alpha(areaA), 0.7f);
    Frames(60);
    EXPECT_GE(Alpha(areaA), 0.5f);  // pulsing between 0.5 and 1
    EXPECT_LE(Alpha(areaA), 1.0f);
    EXPECT_TRUE(Tutorial::CanDo(first));
    EXPECT_FALSE(Tutorial::CanDo(second));

    tutorial->IncreaseStage();  // the move's animation starts
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(areaA->activeSelf());
    EXPECT_TRUE(Tutorial::CanDo(second));
    EXPECT_FALSE(Tutorial::CanDo(first));
    tutorial->StartNewStage();  // and ends
    EXPECT_NEAR(hand->transform()->position().x, 11, 1e-5);
    EXPECT_TRUE(areaB->activeSelf());
    EXPECT_FALSE(areaA->activeSelf());

    tutorial->IncreaseStage();
    EXPECT_FALSE(Tutorial::CanDo(first));  // past the last stage nothing may move
    tutorial->StartNewStage();
    EXPECT_FALSE(Tutorial::IsHere());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_TRUE(handAnimator->GetBool("Second"));
    EXPECT_NEAR(hand->transform()->position().y, -5, 1e-5);  // back where it stood
    EXPECT_TRUE(Tutorial::CanDo(first));
    EXPECT_TRUE(Tutorial::CanDo(second));
}

TEST_F(TutorialTest, AnAreaListedForTwoStagesStaysShownAcrossBoth) {
    MakeTutorial({0, 0, 1});
    tutorial->Initialize();
    tutorial->StartNewStage();
    EXPECT_TRUE(areaA->activeSelf());
    tutorial->IncreaseStage();
    tutorial->StartNewStage();
    EXPECT_TRUE(areaA->activeSelf());
    EXPECT_FALSE(areaB->activeSelf());
    tutorial->IncreaseStage();
    tutorial->StartNewStage();
    EXPECT_FALSE(areaA->activeSelf());
    EXPECT_TRUE(areaB->activeSelf());
}

TEST_F(TutorialTest, AReturningPlayerSeesNoHintsButAScriptedTutorialStillRuns) {
    StoreProgress(1, 0);  // "FirstLevel" 0
    MakeTutorial({0});
    EXPECT_EQ(controller()->foldsAmount, 3);
    EXPECT_FALSE(LevelsController::IsFirstLevel());
    tutorial->Initialize();
    hand->SetActive(false);
    controller()->level->ActivateLevel();  // a slide-in shows no first-run hint
    Frames(40);
    EXPECT_TRUE(hand->activeSelf());  // only the tutorial's stage shows it
    EXPECT_NEAR(hand->transform()->position().x, 10, 1e-5);
}

}  // namespace
}  // namespace spool::flowtest
