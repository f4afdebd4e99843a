// The framing camera: the box from the sweeps, its margins and alignment, the fitted field of
// view, the per-frame easing, and every hinge in view on phones, tablets and a desktop window.
#include "FlowTestScene.h"
#include "platform/physics/BoxCollider.h"

namespace spool::flowtest {
namespace {

class CameraScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        auto* rig = GameObject::Create("Main Camera");
        rig->tag = "MainCamera";
        rig->transform()->SetPosition(Vector3(0, 0, -30));
        camera = rig->AddComponent<Camera>();
        camera->fieldOfView = 40;
        framing = rig->AddComponent<CameraScale>();
    }
    void TearDown() override { Screen::Reset(); }
    GameObject* Marker(const Vector3& at, const char* tag = "PivotCollider") {
        auto* marker = GameObject::Create("Marker");
        marker->tag = tag;
        marker->transform()->SetPosition(at);
        marker->AddComponent<BoxCollider>()->size = Vector3(0.2f);
        markers.push_back(marker);
        return marker;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) runtime.Step(dt);
    }
    Runtime runtime;
    Camera* camera = nullptr;
    CameraScale* framing = nullptr;
    std::vector<GameObject*> markers;
};

TEST_F(CameraScaleTest, TheSweepsStopAtTheOuterTaggedCollidersAndTheBoxIsAligned) {
    Marker(Vector3(2, 0, 0));
    Marker(Vector3(4, 1, 0));
    Marker(Vector3(-1.5f, 1, 0), "Untagged");  // met first by the left sweep, but not counted
    std::vector<Vector3> points = framing->GetLevelPointsByCollider();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[0].x, 1.9f, 0.05f);  // left sweep meets the collider at x = 2 first
    EXPECT_NEAR(points[1].x, 4.1f, 0.05f);  // right sweep meets the one at x = 4
    CritPoints box = framing->GetCrits(points);
    EXPECT_NEAR(box.Max.x, 4.1f, 0.05f);
    EXPECT_FLOAT_EQ(box.Min.x, -box.Max.x);
    EXPECT_EQ(framing->critPoints.Max, box.Max);
}

TEST_F(CameraScaleTest, MarginsWidenTheBoxAndAlignmentKeepsTheLargerHalf) {
    framing->emptyFields = {1, 2, 4};  // top, bottom, Sides
    CritPoints box = framing->GetCrits({Vector3(-5, 0, 0), Vector3(1, 3, 0)});
    EXPECT_FLOAT_EQ(box.Min.x, -7);
    EXPECT_FLOAT_EQ(box.Max.x, 7);
    EXPECT_FLOAT_EQ(box.Min.y, -2);
    EXPECT_FLOAT_EQ(box.Max.y, 4);
    framing->emptyFields = {};
    box = framing->GetCrits({Vector3(-3, 0, 0), Vector3(3, 1, 0)});  // a tie keeps Min = -Max
    EXPECT_FLOAT_EQ(box.Min.x, -3);
    framing->align = false;
    box = framing->GetCrits({Vector3(-1, 0, 0), Vector3(3, 1, 0)});
    EXPECT_FLOAT_EQ(box.Min.x, -1);
}

TEST_F(CameraScaleTest, NoPointsGiveAZeroBoxAndKeepTheStoredOne) {
    framing->GetCrits({Vector3(-2, -1, 0), Vector3(2, 1, 0)});
    CritPoints box = framing->GetCrits({});
    EXPECT_EQ(box.Min, Vector2(0));
    EXPECT_EQ(box.Max, Vector2(0));
    EXPECT_FLOAT_EQ(framing->critPoints.Max.x, 2);
}

TEST_F(CameraScaleTest, ReelToTheTopGrowsOnlyTheBottomOfAWideBox) {
    framing->reelToTheTop = true;
    Screen::SetSize(1000, 2000);                                                 // aspect 0.5
    CritPoints box = framing->GetCrits({Vector3(-4, 0, 0), Vector3(4, 10, 0)});  // 8 wide: wants 16 high
    EXPECT_FLOAT_EQ(box.Max.y, 10);
    EXPECT_FLOAT_EQ(box.Min.y, -6);
    box = framing->GetCrits({Vector3(-1, 0, 0), Vector3(1, 10, 0)});  // already taller than the screen
    EXPECT_FLOAT_EQ(box.Min.y, 0);
}

TEST(CameraScaleFit, TheWiderOrTallerSideOfTheBoxDecidesAndTheLensScalesByTheTangent) {
    struct Case {
        float dx, dy, width, height, aspect, expected;
    };
    // From a 60-degree view, a box over half the screen needs a view whose half-angle has half
    // the tangent: 2 atan(tan 30 / 2) = 32.204 degrees (not 30).
    const Case cases[] = {
        {500, 200, 1000, 2000, 0.5f, 32.2042f},   // wider than the screen: width rule
        {200, 1000, 1000, 2000, 0.5f, 32.2042f},  // taller: height rule
        {600, 200, 1000, 2000, 0.5f, 38.2132f},   // the width's share (0.6), not the height's (0.1)
        {500, 1000, 1000, 1000, 0.5f, 60},        // exactly the screen's shape: height rule
        {0, 0, 1000, 2000, 0.5f, 60},             // no size on screen: keep the current view
        {187, 100, 16, 8192, 16.0f / 8192, CameraScale::kMostFieldOfView},  // a sliver of a screen: capped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraScale::FitFieldOfView(60, c.dx, c.dy, c.width, c.height, c.aspect), c.expected, 1e-3)
            << c.dx << "x" << c.dy;
}

TEST(CameraScaleBand, TheBoxGrowsToTheScreensHeightSoThatItFillsTheFreeBand) {
    struct Case {
        const char* what;
        CritPoints box;
        ScreenBand band;
        float aspect;
        CritPoints expected;
    };
    const Case cases[] = {
        // 4 x 8 on a 0.5 screen with 10 % free above and below: 8 is 80 % of a 10-high view,
        // whose middle is the box's.
        {"tall", {{-2, 0}, {2, 8}}, {true, 0.1f, 0.1f, 0, 0}, 0.5f, {{-2, -1}, {2, 9}}},
        // 20 % kept at the top, none below: the view (10 high) reaches 2 above the box and 0
        // below, so its middle lies 1 above the box's.
        {"HUD at the top", {{-2, 0}, {2, 8}}, {true, 0.2f, 0, 0, 0}, 0.5f, {{-2, 0}, {2, 10}}},
        // 8 x 2 with 10 % at each side: the width needs a view 8 / 0.8 = 10 wide, so 20 high.
        {"wide", {{-4, 0}, {4, 2}}, {true, 0, 0, 0.1f, 0}, 0.5f, {{-4, -9}, {4, 11}}},
        // A 1-wide box is taken as 3 wide (leastWidth): a view 6 high, not 2.
        {"narrow", {{-0.5f, 0}, {0.5f, 1}}, {true, 0, 0, 0, 3}, 0.5f, {{-1.5f, -2.5f}, {1.5f, 3.5f}}},
        // Bands that leave nothing free change nothing.
        {"no room", {{-2, 0}, {2, 8}}, {true, 0.6f, 0.5f, 0, 0}, 0.5f, {{-2, 0}, {2, 8}}},
    };
    for (const Case& c : cases) {
        const CritPoints fitted = CameraScale::FitToBand(c.box, c.band, c.aspect);
        EXPECT_NEAR(fitted.Min.x, c.expected.Min.x, 1e-4) << c.what;
        EXPECT_NEAR(fitted.Min.y, c.expected.Min.y, 1e-4) << c.what;
        EXPECT_NEAR(fitted.Max.x, c.expected.Max.x, 1e-4) << c.what;
        EXPECT_NEAR(fitted.Max.y, c.expected.Max.y, 1e-4) << c.what;
    }
}

TEST_F(CameraScaleTest, ALongFramePutsTheRigOnTargetAndOvershootsTheFieldOfView) {
    framing->targetPos = Vector3(3, 4, -30);
    framing->targetFOV = 50;
    framing->FOVSpeed = 6;
    Frames(1, 0.25f);  // 0.25 s x moveSpeed 10 clamps to 1; 0.25 s x FOVSpeed 6 = 1.5
    EXPECT_NEAR(glm::distance(framing->transform()->position(), Vector3(3, 4, -30)), 0, 1e-5);
    EXPECT_NEAR(camera->fieldOfView, 55, 1e-4);
    CameraScale::AdjustOff();
    framing->targetFOV = 20;
    Frames(3);
    EXPECT_NEAR(camera->fieldOfView, 55, 1e-4);
}

TEST_F(CameraScaleTest, EasedTogetherTheRigAndTheZoomStartFromRestKeepInStepAndLandExactly) {
    framing->easeTime = 0.6f;
    framing->targetPos = Vector3(3, -6, -30);
    framing->targetFOV = 20;
    const Vector3 from = framing->transform()->position();
    const float fromFOV = camera->fieldOfView;
    float lastShare = 0, biggestStep = 0, firstStep = -1;
    int frames = 0;
    float at36 = 0;
    while (frames < 120 && (framing->transform()->position() != framing->targetPos ||
                            camera->fieldOfView != framing->targetFOV)) {
        Frames(1);
        ++frames;
        const float share = (framing->transform()->position().x - from.x) / 3;
        const float zoomShare = (camera->fieldOfView - fromFOV) / (20 - fromFOV);
        EXPECT_NEAR(share, zoomShare, 1e-3f) << "frame " << frames;
        EXPECT_GE(share, lastShare) << "frame " << frames;
        EXPECT_LE(share, 1.0f) << "frame " << frames;
        if (firstStep < 0) firstStep = share - lastShare;
        biggestStep = std::max(biggestStep, share - lastShare);
        lastShare = share;
        if (frames == 36) at36 = share;
    }
    EXPECT_GE(at36, 0.99f) << "0.6 s in";
    EXPECT_LT(firstStep, 0.35f * biggestStep) << "the shift starts at full speed";
    EXPECT_GE(frames, 36) << "99 % of the shift is covered in 0.6 s, not sooner";
    EXPECT_LE(frames, 90) << "the camera was still creeping after " << frames << " frames";

    // Long frames (a hitch) land on the new target without ever passing it.
    framing->targetFOV = 50;
    for (int hitch = 0; hitch < 4; ++hitch) {
        Frames(1, 1.0f);
        EXPECT_LE(camera->fieldOfView, 50) << "hitch " << hitch;
    }
    EXPECT_NEAR(camera->fieldOfView, 50, 0.01f);
}

TEST_F(CameraScaleTest, WithReframingOffNothingChangesUntilSetCameraToLevel) {
    Marker(Vector3(3, 2, 0));
    CameraScale::SetCameraToReel();
    framing->UpdateLevelData();
    EXPECT_TRUE(framing->levelPoints.empty());
    CameraScale::SetCameraToLevel();
    EXPECT_EQ(framing->levelPoints.size(), 4u);
    EXPECT_TRUE(framing->updateData);
    EXPECT_TRUE(framing->moveCamera);
}

TEST_F(CameraScaleTest, GetCuttedDropsDepth) {
    EXPECT_EQ(CameraScale::GetCutted(Vector3(1, 2, 3)), Vector3(1, 2, 0));
}

TEST_F(CameraScaleTest, EveryHingeIsInViewOnEveryScreenShape) {
    const Vector3 hinges[] = {{-6, -4, 0}, {5, 9, 0}, {0, -9, 0}, {7, 2, 0}, {-2, 6, 0}};
    for (const Vector3& at : hinges) Marker(at);
    framing->emptyFields = {1, 1, 2};
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1080, 1920}, {1080, 2520}, {1536, 2048}, {1920, 1080}};
    for (const Shape& shape : shapes) {
        Screen::SetSize(shape.width, shape.height);
        // As in play: a re-frame when the level arrives, then one at each of a few folds.
        for (int reframe = 0; reframe < 4; ++reframe) {
            CameraScale::SetCameraToLevel();
            Frames(120);
        }
        for (const Vector3& at : hinges) {
            Vector3 screen = camera->WorldToScreenPoint(at);
            EXPECT_GT(screen.x, 0) << shape.width << "x" << shape.height;
            EXPECT_LT(screen.x, float(shape.width)) << shape.width << "x" << shape.height;
            EXPECT_GT(screen.y, 0) << shape.width << "x" << shape.height;
            EXPECT_LT(screen.y, float(shape.height)) << shape.width << "x" << shape.height;
        }
    }
}

}  // namespace
}  // namespace spool::flowtest
