// The loop after a won level: the camera move to the picture and back, the fill held by a
// finger (doubled after a challenge), the finished picture replaced by the next one, and the
// model fill of a picture built from parts.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Anim.h"
#include "Scripts/Bridge.h"
#include "Scripts/Reel.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "tests/Scripts/FlowTestScene.h"

namespace spool {
namespace {

using flowtest::AddChildObject;

class PictureLoopTest : public flowtest::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        spec.reel = true;
        Input::SetFrameTouch(nullptr);
    }
    void TearDown() override {
        Input::SetFrameTouch(nullptr);
        FlowTest::TearDown();
    }

    Anim* anim() { return Anim::instance.get(); }
    Reel* reel() { return controller()->Reel.get(); }
    Picture* picture() { return controller()->currentPic.get(); }
    Transform* camera() { return Camera::main()->transform(); }
    float SliderY() { return controller()->progressBar->transform()->localPosition().y; }
    float ReelBody() { return reel()->myReel->transform()->localScale().x; }
    /// The painted fraction the picture's materials show.
    float Painted() { return 1 + picture()->materials.front()->mainTextureOffset.y; }

    /// A finger held anywhere on the screen for `seconds`, then lifted.
    void Hold(float seconds) {
        Touch touch;
        touch.phase = TouchPhase::Stationary;
        touch.position = Vector2(540, 900);
        Input::SetFrameTouch(&touch);
        Frames(int(std::lround(seconds * 60)));
        Input::SetFrameTouch(nullptr);
    }
    /// Boots a regular level and sends the camera to the picture, where the fill waits.
    void AtPicture(bool challenge = false) {
        Boot();
        UntilPlayable();
        Frames(20);  // the camera's re-frames after the slide-in are done
        controller()->level->challenge = challenge;
        controller()->MiddleGame(nullptr);
        Frames(31);
        ASSERT_TRUE(controller()->FillPicture) << "the fill never started";
    }
    void StartMove(float targetY, float targetAngle) {
        anim()->StartCoroutine(Anim::MoveCamera(targetY, targetAngle));
    }
};

TEST_F(PictureLoopTest, AtThePictureTheCameraIsAtHeight25TurnedTo340WithAFieldOfView30) {
    AtPicture();
    EXPECT_NEAR(camera()->position().y, 25, 1e-4);
    EXPECT_NEAR(camera()->localEulerAngles().x, 340, 1e-3);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 30);
    EXPECT_FALSE(reel()->CircleTarget->activeSelf());
    EXPECT_FALSE(Anim::isAnimated);
}

TEST_F(PictureLoopTest, TheSliderComesAt80PercentGoingUpAndLeavesAtOnceGoingBack) {
    Boot();
    UntilPlayable();
    anim()->sliderMoveDuration = 0.3f;
    const float hidden = SliderY();
    StartMove(-999, -999);  // a 0.5 s move of 30 frames
    Frames(22);             // t is about 0.77
    EXPECT_FLOAT_EQ(SliderY(), hidden);
    Frames(2);  // t is about 0.83
    EXPECT_LT(SliderY(), hidden);
    Frames(30);
    EXPECT_FLOAT_EQ(SliderY(), hidden - controller()->SliderYDelta);
    const float reelAtPicture = reel()->transform()->position().y;

    StartMove(controller()->startCameraPos.y, Anim::StartCameraAngle);
    Frames(1);
    EXPECT_GT(SliderY(), hidden - controller()->SliderYDelta);
    EXPECT_LT(reel()->transform()->position().y, reelAtPicture);
    EXPECT_TRUE(reel()->CircleTarget->activeSelf());
}

TEST_F(PictureLoopTest, TheReelRisesOnlyWhenTheCameraStartsFurtherThanReelShiftYBelowThePicture) {
    struct Row {
        float cameraY;
        float reelRise;
    } rows[] = {{2, 3}, {22.5f, 0}};
    for (const Row& r : rows) {
        Boot();
        UntilPlayable();
        camera()->SetPosition(Vector3(0, r.cameraY, -30));
        const float before = reel()->transform()->position().y;
        StartMove(-999, -999);
        Frames(40);
        EXPECT_NEAR(reel()->transform()->position().y - before, r.reelRise, 1e-4) << r.cameraY;
    }
}

TEST_F(PictureLoopTest, AnXRotationFrom10To340TurnsThrough330Degrees) {
    Boot();
    UntilPlayable();
    camera()->SetLocalEulerAngles(Vector3(10, 0, 0));
    StartMove(-999, -999);
    Frames(14);  // half way: 10 + 330 / 2 = 175 degrees, looking backwards
    EXPECT_LT(camera()->forward().z, -0.9f);
    Frames(20);
    EXPECT_NEAR(camera()->localEulerAngles().x, 340, 1e-3);
}

TEST_F(PictureLoopTest, PaintingAdvancesOnlyWhileAFingerIsDown) {
    AtPicture();
    Frames(30);
    EXPECT_FLOAT_EQ(Painted(), 0);
    Hold(0.5f);
    const float half = Painted();
    EXPECT_NEAR(half, 0.1f, 0.01f);
    Frames(30);
    EXPECT_FLOAT_EQ(Painted(), half);
    EXPECT_FALSE(controller()->winScreen->activeSelf());
    Hold(0.6f);
    EXPECT_FLOAT_EQ(Painted(), 0.2f);
    EXPECT_FLOAT_EQ(ReelBody(), 0.1f);
    EXPECT_TRUE(controller()->winScreen->activeSelf());
    EXPECT_FALSE(controller()->FillPicture);
}

TEST_F(PictureLoopTest, WithoutATouchForThreeSecondsTheHandIsShownAtTheReel) {
    AtPicture();
    GameObject* hand = GameObject::Create("Hand");
    controller()->tutorial = hand;
    LevelsController::HideTutorial();
    Frames(170);
    EXPECT_FALSE(hand->activeSelf());
    Frames(15);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(hand->transform()->position().y, reel()->transform()->position().y);
    Hold(0.1f);
    EXPECT_FALSE(hand->activeSelf());
}

// Stage s of five before the win; what one fill paints, where the spool ends, and whether the
// picture is finished; then, for a finished one, what the first fill of the next picture paints.
TEST_F(PictureLoopTest, AChallengePaintsTwoStagesUnlessOneFinishesThePicture) {
    struct Row {
        const char* name;
        bool challenge;
        int stage;
        float hold;        ///< seconds of finger time the fill needs
        int stageAfter;    ///< FillStage when the fill ends (NextLevel adds one later)
        float spoolAfter;  ///< spool body scale at the end
        bool finished;
        float nextHold;      ///< finger time of the next picture's first fill
        int nextStageAfter;  ///< its FillStage at the end
        float nextPainted;   ///< what it shows painted
    } rows[] = {
        {"regular", false, 2, 1.05f, 2, 0.1f, false, 0, 0, 0},
        {"challenge", true, 1, 2.05f, 2, 0.1f, false, 0, 0, 0},
        {"challenge preLast", true, 3, 2.05f, 4, 0.55f, true, 1.05f, 0, 0.2f},
        {"challenge last", true, 4, 1.05f, 4, 0.55f, true, 2.05f, 1, 0.4f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ClearStore();
        StoreProgress(2, 1);
        store.SetInt("Stage", r.stage);
        AtPicture(r.challenge);
        ASSERT_EQ(picture()->FillStage, r.stage);
        Hold(r.hold);
        EXPECT_EQ(picture()->FillStage, r.stageAfter);
        EXPECT_NEAR(ReelBody(), r.spoolAfter, 1e-5);
        if (!r.finished) {
            EXPECT_TRUE(controller()->winScreen->activeSelf());
            EXPECT_FALSE(controller()->FillPicture);
            continue;
        }
        EXPECT_FALSE(controller()->winScreen->activeSelf());
        Frames(5 * 60 + 5);  // the replay of the whole painting
        anim()->ShowNewPicAllow();
        Frames(40);  // the next picture slides in
        EXPECT_EQ(picture()->FillStage, 0);
        Hold(r.nextHold);
        EXPECT_EQ(picture()->FillStage, r.nextStageAfter);
        EXPECT_NEAR(Painted(), r.nextPainted, 1e-5);
        EXPECT_TRUE(controller()->winScreen->activeSelf());
    }
}

int PictureRoots() {
    int count = 0;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Picture"))
        if (!go->transform()->parent()) ++count;
    return count;
}

TEST_F(PictureLoopTest, AFinishedPictureIsReplacedByTheNextWrappingAfterTheLast) {
    StoreProgress(4, 3);
    store.SetInt("PictureID", 2);  // the last of the three pictures
    store.SetInt("Stage", 4);
    AtPicture();
    ASSERT_EQ(picture()->gameObject()->name, "Picture2");
    anim()->repeatPictureFill = false;
    Hold(1.05f);
    Frames(1);
    EXPECT_FALSE(controller()->winScreen->activeSelf());  // it waits for the new-picture control
    anim()->ShowNewPicAllow();
    EXPECT_EQ(controller()->levelCounter, 5);
    EXPECT_TRUE(controller()->dontIncreaseLevel);
    Frames(40);
    EXPECT_EQ(picture()->gameObject()->name, "Picture0");
    EXPECT_EQ(controller()->picID, 0);
    EXPECT_EQ(store.GetInt("PictureID"), 3);
    EXPECT_EQ(store.GetInt("Stage"), 0);
    EXPECT_EQ(PictureRoots(), 1);
    EXPECT_NEAR((picture()->transform()->position() - controller()->Paper->position()).x, 0, 1e-4);
    Hold(1.05f);
    WinAndContinue();
    EXPECT_EQ(store.GetInt("Stage"), 1);
    EXPECT_EQ(controller()->levelCounter, 5);  // advanced once, by the new-picture control
    EXPECT_FALSE(controller()->dontIncreaseLevel);

    // The picture after the wrapped one is picture 1, and its index is stored as 1.
    UntilPlayable();
    picture()->FillStage = 4;
    controller()->MiddleGame(nullptr);
    Frames(31);
    Hold(1.05f);
    Frames(1);
    anim()->ShowNewPicAllow();
    Frames(40);
    EXPECT_EQ(picture()->gameObject()->name, "Picture1");
    EXPECT_EQ(store.GetInt("PictureID"), 1);
}

// ---------------------------------------------------------------------------------------------
// Model fill

class ModelFillTest : public PictureLoopTest {
protected:
    struct Part {
        GameObject* part;
        GameObject* bridge;
    };
    std::vector<Part> parts;

    void MakeParts(int n) {
        Boot();
        UntilPlayable();  // the slide-in owns the stage until then
        reel()->pictureParts.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* part = GameObject::Create("Part" + std::to_string(i));
            part->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>("Unlit")});
            GameObject* bridge = AddChildObject(part, "Bridge");
            bridge->transform()->SetLocalEulerAngles(Vector3(0, 30, 0));
            bridge->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>("Unlit")});
            bridge->AddComponent<Bridge>()->angleYDelta = 90;
            reel()->pictureParts.emplace_back(part);
            parts.push_back({part, bridge});
        }
        reel()->myReel->transform()->SetLocalScale(Vector3(1));
        Frames(1);
    }
    static float OffsetY(GameObject* o) {
        return o->GetComponent<MeshRenderer>()->material()->mainTextureOffset.y;
    }
};

TEST_F(ModelFillTest, ABridgeTakesItsRestingTurnAndItsEndTurnOnItsFirstFrame) {
    MakeParts(1);
    Bridge* bridge = parts[0].bridge->GetComponent<Bridge>();
    EXPECT_NEAR(bridge->startYAngle, 30, 1e-3);
    EXPECT_NEAR(bridge->angleYDelta, 120, 1e-3);
}

TEST_F(ModelFillTest, EachTapFillsOnePartAndTakesAQuarterOfNinetyPercentOffTheSpool) {
    MakeParts(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(reel()->OnTouchDown());
        Frames(5);
        EXPECT_TRUE(reel()->OnTouchDown());  // ignored: the fill owns the stage
        Frames(60);
        EXPECT_EQ(reel()->completeAmount, i + 1);
        EXPECT_NEAR(ReelBody(), 1 - 0.225f * float(i + 1), 1e-4);
        EXPECT_FLOAT_EQ(OffsetY(parts[i].part), 0);
        EXPECT_FLOAT_EQ(OffsetY(parts[i].bridge), 1);
        // The bridge turns as far as the spool has been emptied: a quarter more each time.
        EXPECT_NEAR(parts[i].bridge->transform()->localEulerAngles().y, 30 + 90 * 0.25f * float(i + 1),
                    0.05f);
        EXPECT_FALSE(Anim::isAnimated);
        EXPECT_FALSE(Anim::coroutine);
    }
    EXPECT_TRUE(reel()->OnTouchDown());
    Frames(60);
    EXPECT_EQ(reel()->completeAmount, 4);
    EXPECT_NEAR(ReelBody(), 0.1f, 1e-4);
}

}  // namespace
}  // namespace spool
