// The fold-extension handles: where a new fold goes, how the centre part is reshaped, the
// two-fold limit, deleting folds, and the editing handles' length and height buttons.
#include <cmath>
#include "Scripts/LengthPoint.h"
#include "Scripts/MovePoint.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TESTPartPos.h"
#include "Scripts/UIControl.h"

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "tests/app/edit/ConstructionTestSupport.h"

namespace spool::testing {
namespace {

/// The touch controller whose mode buttons the panel calls (asleep: only its actions are used).
TouchController& Buttons() {
    // The object is deactivated before the component is added, so the controller does not start
    // up. Each call makes a new one, which works because the mode flags are static and shared.
    GameObject* o = GameObject::Create("Modes");
    o->SetActive(false);
    return *o->AddComponent<TouchController>();
}

TEST_F(ConstructionTest, ANewFoldGoesBeyondItsHandleWhichMovesOutByTheFoldsLength) {
    Line* line = NewStrip(4);
    Plus* left = Side(line, true);
    Plus* right = Side(line, false);
    AddFold(left, 3);
    AddFold(right, 3);
    // On the left a part's origin is its outer end, so a part 3 long sits at -3 and the handle
    // goes from -1 to -4. On the right the origin is the inner end: the part sits at 4, where the
    // centre ends, and the handle goes from 5 to 8.
    EXPECT_FLOAT_EQ(LocalX(left->MyParts[0].get()), -3);
    EXPECT_FLOAT_EQ(LocalX(left), -4);
    EXPECT_FLOAT_EQ(LocalX(right->MyParts[0].get()), 4);
    EXPECT_FLOAT_EQ(LocalX(right), 8);
    for (Plus* side : {left, right}) {
        Ref<Deformable> part = side->MyParts[0];
        EXPECT_EQ(part->gameObject()->name, "===LinePart===");
        EXPECT_EQ(part->transform()->parent(), line->transform());
        EXPECT_EQ(part->GetComponent<LineBase>()->length, 3);
        // A first fold is bent by one crease only. The second fold, further down, lists both,
        // because it has to follow the first crease before its own.
        ASSERT_EQ(part->deformerElements.size(), 1u);
        EXPECT_EQ(part->deformerElements[0].component.get(), side->MyBends[0].get());
        // Its editing handle folds bend 0, sits 1.5 inside the new end and edits the new part.
        ControlPoint* point = side->MyPoints[0].get();
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->controlledBend.get(), side->MyBends[0]->gameObject());
        EXPECT_EQ(point->MyPart.get(), part->GetComponent<LineBase>());
        EXPECT_EQ(point->reverse, !side->left);
        EXPECT_NEAR(math::Distance(point->transform()->position(), side->transform()->position()), 1.5f,
                    1e-4f);
    }
    AddFold(right, 2);
    // The second part starts where the first ends, 4 + 3 = 7, and the handle moves on by the new
    // length, 8 + 2 = 10.
    EXPECT_FLOAT_EQ(LocalX(right->MyParts[1].get()), 7);
    EXPECT_FLOAT_EQ(LocalX(right), 10);
    ControlPoint* second = right->MyPoints[1].get();
    ASSERT_NE(second, nullptr);
    // A second handle is marked as deep and is not reversed, although the first handle on this
    // right side is.
    EXPECT_TRUE(second->deep);
    EXPECT_FALSE(second->reverse);
    EXPECT_EQ(second->transform()->parent(),
              right->MyBends[0]->GetComponentInChildren<RotatePivot>(true)->transform())
        << "the second fold's handle moves with the first hinge";
    ASSERT_EQ(right->MyParts[1]->deformerElements.size(), 2u);
    EXPECT_EQ(right->MyParts[1]->deformerElements[1].component.get(), right->MyBends[1].get());
}

TEST_F(ConstructionTest, TheFirstFoldOfASideReshapesTheCentrePart) {
    struct Case {
        const char* label;
        bool otherSideFirst, left;
        PartType centre;
    };
    // A fold on the left gives the centre the End shape, whatever the order; only a strip folded
    // on the right alone gets Start.
    const Case cases[] = {
        {"left alone", false, true, PartType::End},
        {"right alone", false, false, PartType::Start},
        {"left after right", true, true, PartType::End},
        {"right after left", true, false, PartType::End},
    };
    for (const Case& c : cases) {
        Line* line = NewStrip(3);
        if (c.otherSideFirst) AddFold(Side(line, !c.left), 2);
        AddFold(Side(line, c.left), 2);
        EXPECT_EQ(TypeOf(line->Root), c.centre) << c.label;
        // Reshaping passes through the part replacement, which must not touch the stored length.
        EXPECT_EQ(line->Root->GetComponent<LineBase>()->length, 3) << c.label;
    }
}

TEST_F(ConstructionTest, ASideTakesTwoFoldsAndAThirdTouchOnlyWarns) {
    Line* line = NewStrip(3);
    Plus* left = Side(line, true);
    auto* renderer = left->GetComponent<MeshRenderer>();
    // Taken before any fold, because the handle swaps its material at the limit and has to
    // remember this one for later.
    const auto active = renderer->sharedMaterial();
    AddFold(left, 2);
    AddFold(left, 2);
    EXPECT_EQ(renderer->sharedMaterial(), left->deactivatedMaterial);
    EXPECT_EQ(left->standartMaterial, active);
    EXPECT_EQ(TypeOf(left->MyParts[0]), PartType::End) << "the first fold part is now a middle one";
    // The child count and the handle's position are recorded at the limit, so the refused touch
    // can be shown to add and move nothing.
    const int children = line->transform()->childCount();
    const float at = LocalX(left);
    AddFold(left, 2);
    EXPECT_EQ(Warnings(Plus::kMaximumWarning), 1);
    EXPECT_EQ(left->FoldsAmount, 2);
    EXPECT_EQ(line->transform()->childCount(), children);
    EXPECT_FLOAT_EQ(LocalX(left), at);
}

TEST_F(ConstructionTest, DeletingTheSecondFoldThenAddingOneAgainReusesTheSecondBend) {
    Line* line = NewStrip(3);
    Plus* left = Side(line, true);
    AddFold(left, 2);
    AddFold(left, 3);
    // These references outlive the deletion: the part's must become empty, while the bend's must
    // still name the object that the next fold uses.
    const Ref<BendDeformer> secondBend = left->MyBends[1];
    const Ref<Deformable> secondPart = left->MyParts[1];
    const float at = LocalX(left);
    Buttons().DeleteMode();
    ASSERT_TRUE(ControlPoint::deleteMode);
    // In delete mode a touch on an editing handle removes its fold instead of starting a turn.
    left->MyPoints[1]->OnTouchDown(false);
    Frames(1);
    EXPECT_FALSE(secondPart) << "removed at the end of the frame";
    EXPECT_FALSE(left->MyPoints[1]);
    EXPECT_FALSE(left->lastPart) << "it named the removed part";
    EXPECT_EQ(left->FoldsAmount, 1);
    // The left handle had moved from -1 to -3 and then to -6. Removing the fold of length 3 brings
    // it back to -3, which is towards positive x on this side.
    EXPECT_FLOAT_EQ(LocalX(left), at + 3);
    EXPECT_EQ(left->GetComponent<MeshRenderer>()->sharedMaterial(), left->standartMaterial);
    EXPECT_FALSE(ControlPoint::deleteMode) << "one deletion ends delete mode";

    // The author gives the first fold part another shape; a new second fold leaves it alone.
    left->MyParts[0]->GetComponent<LineBase>()->MyType = PartType::Start;
    AddFold(left, 2);
    EXPECT_EQ(left->FoldsAmount, 2);
    EXPECT_EQ(TypeOf(left->MyParts[0]), PartType::Start);
    // The bend was kept when the fold went, so adding a fold again must not create another.
    EXPECT_EQ(left->MyBends[1].get(), secondBend.get());
    EXPECT_NE(left->MyPoints[1].get(), nullptr);
}

TEST_F(ConstructionTest, DeletingTheFirstFoldClearsTheSideAndPutsTheHandleBack) {
    Line* line = NewStrip(6);
    Plus* right = Side(line, false);
    AddFold(right, 2);
    AddFold(right, 2);
    const PartType centre = TypeOf(line->Root);
    // Long delete differs from plain delete mode in that it survives a deletion and has to be
    // cancelled.
    Buttons().LongDeleteMode();
    // The second fold hangs on the first, so deleting the first removes both.
    right->MyPoints[0]->OnTouchDown(false);
    Frames(1);
    EXPECT_EQ(right->FoldsAmount, 0);
    // The handle stood at 7 + 2 + 2 = 11 and returns to one unit beyond the centre part, 6 + 1 =
    // 7.
    EXPECT_FLOAT_EQ(LocalX(right), 7);
    EXPECT_FALSE(right->MyParts[0] || right->MyParts[1] || right->MyPoints[0] || right->MyPoints[1]);
    // The deformer list has to be emptied too, or the side would keep bends of folds that no
    // longer exist.
    EXPECT_TRUE(right->myDeformable->deformerElements.empty());
    EXPECT_EQ(TypeOf(line->Root), centre) << "the centre part keeps its shape";
    EXPECT_TRUE(ControlPoint::deleteMode) << "long delete stays on";
    Buttons().CancelDeleteMode();
    EXPECT_FALSE(ControlPoint::deleteMode);
}

TEST_F(ConstructionTest, LengthButtonsStopAtTheLimitsOfEachPart) {
    Line* line = NewStrip(1);
    Plus* right = Side(line, false);
    AddFold(right, 8);
    ControlPoint* point = right->MyPoints[0].get();
    LineBase* part = point->MyPart.get();
    // Already at the upper limit of 8, so growing must leave the part alone.
    point->ChangeLength(true);
    EXPECT_EQ(part->length, 8);
    ControlPoint* root = nullptr;
    // Fold handles are under the strip as well now, so the root handle is recognised by its flag
    // for turning the whole strip.
    for (ControlPoint* p : line->GetComponentsInChildren<ControlPoint>())
        if (p->rotateLine) root = p;
    ASSERT_NE(root, nullptr);
    // The centre part may be as short as 1, while a fold part stops at 2.
    root->ChangeRootLength(false);
    EXPECT_EQ(line->length, 1);

    // Six steps lead from 8 to exactly 2, and the mesh must have followed; one more step has to be
    // refused.
    for (int i = 0; i < 6; ++i) point->ChangeLength(false);
    EXPECT_EQ(part->length, 2);
    EXPECT_EQ(part->GetComponent<MeshFilter>()->sharedMesh()->name, "Part2");
    point->ChangeLength(false);
    EXPECT_EQ(part->length, 2) << "a fold part is at least 2 long";
}

TEST_F(ConstructionTest, AFoldPartGrowingPushesTheSecondFoldAndTheHandleOut) {
    Line* line = NewStrip(3);
    Plus* left = Side(line, true);
    AddFold(left, 2);
    AddFold(left, 2);
    // With two folds of 2 the handle starts at -1 - 2 - 2 = -5 and the first part at -2. Growing
    // the first part by one moves them to -6 and -3.
    const float plusAt = LocalX(left), secondAt = LocalX(left->MyParts[1].get()),
                firstAt = LocalX(left->MyParts[0].get());
    // The bend is checked apart from the parts: if it stayed behind, the second crease would no
    // longer lie where the two parts meet.
    const Vector3 bendAt = left->MyBends[1]->transform()->position();
    left->MyPoints[0]->ChangeLength(true);
    Frames(3);
    EXPECT_EQ(left->MyParts[0]->GetComponent<LineBase>()->length, 3);
    EXPECT_FLOAT_EQ(LocalX(left->MyParts[0].get()), firstAt - 1) << "a left part grows outwards";
    EXPECT_FLOAT_EQ(LocalX(left->MyParts[1].get()), secondAt - 1);
    EXPECT_FLOAT_EQ(LocalX(left), plusAt - 1);
    EXPECT_NEAR(left->MyBends[1]->transform()->position().x, bendAt.x - 1, 1e-4f);
}

TEST_F(ConstructionTest, TheCentrePartGrowingMovesTheRightSideAndRescalesTheMoveHandle) {
    Line* line = NewStrip(3);
    Plus* right = Side(line, false);
    AddFold(right, 2);
    ControlPoint* root = nullptr;
    for (ControlPoint* p : line->GetComponentsInChildren<ControlPoint>())
        if (p->rotateLine) root = p;
    // The handle starts at 4 + 2 = 6 and the fold part at 3, the end of the centre. Both must move
    // out by one when the centre grows to 4.
    const float plusAt = LocalX(right), partAt = LocalX(right->MyParts[0].get());
    root->ChangeRootLength(true);
    EXPECT_EQ(line->length, 4);
    EXPECT_EQ(line->Root->GetComponent<LineBase>()->length, 4);
    EXPECT_FLOAT_EQ(LocalX(right), plusAt + 1);
    EXPECT_FLOAT_EQ(LocalX(right->MyParts[0].get()), partAt + 1);
    EXPECT_FLOAT_EQ(root->movePoint->transform()->localScale().y, 4);
    // The handle must still hang directly under the strip afterwards, whatever was moved along
    // with it.
    EXPECT_EQ(root->transform()->parent(), line->transform());
}

TEST_F(ConstructionTest, HeightButtonsRaiseBendsAndRefuseToLowerBelowTheBoard) {
    Line* line = NewStrip(3);
    Plus* right = Side(line, false);
    AddFold(right, 2);
    // With length mode off the same pair of buttons changes height instead of length.
    TouchController::lengthMode = false;
    LengthPoint* lower = nullptr;
    LengthPoint* raise = nullptr;
    // The conditional picks which of the two pointers is assigned, so one pass finds both buttons.
    for (LengthPoint* b : right->MyPoints[0]->GetComponentsInChildren<LengthPoint>())
        (b->increaseLength ? raise : lower) = b;
    ASSERT_TRUE(lower && raise);
    BendDeformer* bend = right->MyBends[0].get();
    // Starts the bend at the lowest height, so lowering has to be refused and one raise shows the
    // size of a step, 0.05.
    bend->SetTop(0);
    EXPECT_FALSE(lower->OnTouchDown(false)) << "the touch passes on";
    EXPECT_TRUE(raise->OnTouchDown(false));
    EXPECT_FLOAT_EQ(bend->Top(), 0.05f);

    LengthPoint* stripDown = nullptr;
    // The strip's own buttons are told from those of the folds by their root flag; this one would
    // lower the whole strip.
    for (LengthPoint* b : line->GetComponentsInChildren<LengthPoint>())
        if (b->rootControl && !b->increaseLength) stripDown = b;
    ASSERT_NE(stripDown, nullptr);
    EXPECT_FALSE(stripDown->OnTouchDown(false)) << "the strip already lies on the board";
}

TEST_F(ConstructionTest, ThePanelShowsTheModesInItsButtonColours) {
    auto* panel = GameObject::Create("Panel")->AddComponent<UIControl>();
    panel->selectedColor = Color(1, 0, 0, 1);
    panel->inactiveColor = Color(0, 0, 1, 1);
    Image* images[4];
    for (Image*& image : images) image = GameObject::Create("Button")->AddComponent<Image>();
    panel->lengthMode = images[0];
    panel->heightMode = images[1];
    panel->deleteMode = images[2];
    panel->cancelDelete = images[3];
    // Length mode off means that height is the selected mode, and delete mode on selects delete
    // and leaves cancel inactive.
    TouchController::lengthMode = false;
    ControlPoint::deleteMode = true;
    // Called directly, so the colours are read without stepping a frame.
    panel->FixedUpdate();
    // In the order of the images above: length, height, delete, cancel.
    const bool selected[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(images[i]->color, selected[i] ? panel->selectedColor : panel->inactiveColor) << i;
}

TEST_F(ConstructionTest, TheDebugAidReportsAPartsMeshCentreAndSize) {
    GameObject* part = creator->CreatePart(LineColor::Red, 0);
    part->transform()->SetPosition({1, 2, 0});
    auto* aid = part->AddComponent<TESTPartPos>();
    GameObject* marker = aid->ShowCenter();
    ASSERT_NE(marker, nullptr);
    const auto lines = Log::Captured();
    ASSERT_GE(lines.size(), 2u);
    // The part lies at x = 1 and is 1 long, so its centre is at 1.5. The log shows two decimals,
    // which turns the depth of -0.025 into -0.03, so the marker below is compared with the
    // unrounded value.
    EXPECT_EQ(lines[lines.size() - 2].text, "Center: (1.50, 2.00, -0.03)");
    EXPECT_EQ(lines.back().text, "Size: (1.00, 1.00, 0.05)");
    EXPECT_LT(math::Distance(marker->transform()->position(), {1.5f, 2, -0.025f}), 1e-4f);
}

}  // namespace
}  // namespace spool::testing

namespace spool::testing {
namespace {

/// A camera looking straight down at the board and the first touch placed at board points.
class TouchedHandleTest : public ConstructionTest {
protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        Screen::SetSize(1080, 1920);
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        // The board lies at z = 0, so the camera looks at it from 30 units away.
        eye->transform()->SetPosition({0, 0, -30});
        camera = eye->AddComponent<Camera>();
    }
    void TearDown() override {
        // Input was handed the address of this fixture's touch, so it is cleared before that
        // member goes away.
        Input::SetFrameTouch(nullptr);
        Screen::Reset();
        ConstructionTest::TearDown();
    }
    void TouchAt(const Vector3& board, TouchPhase phase) {
        // The board point is projected through the same camera the handles look through, so
        // turning the pixel back into a board point should give the one asked for.
        const Vector3 screen = camera->WorldToScreenPoint(board);
        touch.phase = phase;
        touch.position = {screen.x, screen.y};
        Input::SetFrameTouch(&touch);
    }
    // Rotates a point counter-clockwise in the board plane and takes its depth from the centre of
    // rotation. For example, (1, 0) turned by 90 degrees about the origin becomes (0, 1).
    static Vector3 Turned(const Vector3& p, const Vector3& about, float degrees) {
        const float a = degrees * 3.14159265f / 180;
        const Vector3 d = p - about;
        return about +
               Vector3(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), 0);
    }
    // The result lies between -180 and 180 degrees and differences are not wrapped, so two
    // headings can only be subtracted when they do not straddle that seam.
    static float Heading(const Vector3& v) { return std::atan2(v.y, v.x) * 180 / 3.14159265f; }

    Camera* camera = nullptr;
    Touch touch;
};

TEST_F(TouchedHandleTest, AFingerTurningRoundAFoldOrbitsItsHandleAndTurnsTheCreaseByHalf) {
    Line* line = NewStrip(3);
    Plus* right = Side(line, false);
    AddFold(right, 3);
    ControlPoint* point = right->MyPoints[0].get();
    Transform* bend = right->MyBends[0]->transform();
    RotatePivot* hinge = bend->GetComponentInChildren<RotatePivot>(true);
    // Depth is flattened to zero, since the finger moves in the board plane while the bend and its
    // handle may lie above it.
    const Vector3 about{bend->position().x, bend->position().y, 0};
    const Vector3 start{point->transform()->position().x, point->transform()->position().y, 0};
    const Quaternion hingeTurn = hinge->transform()->rotation();
    const float crease = Heading(bend->right());

    EXPECT_NEAR(math::Distance(ControlPoint::TouchPoint(), Vector3(0)), 0, 1e-4f) << "no touch: the origin";
    // The touch has to be placed before the handle is told about it, because the handle reads the
    // finger's position from the input.
    TouchAt(start, TouchPhase::Began);
    EXPECT_LT(math::Distance(ControlPoint::TouchPoint(), start), 1e-3f) << "the point under the finger";
    ASSERT_TRUE(point->OnTouchDown(false));
    TouchAt(Turned(start, about, 30), TouchPhase::Moved);
    point->OnTouchMove();
    const Vector3 now = point->transform()->position();
    EXPECT_LT(math::Distance({now.x, now.y, 0}, Turned(start, about, 30)), 1e-3f)
        << "the handle orbits with the finger";
    // A fold mirrors the strip across its crease, so a crease turned by 15 degrees swings the far
    // part by 30, as far as the finger went.
    EXPECT_NEAR(Heading(bend->right()) - crease, 15, 0.05f) << "the crease turns by half";
    // The hinge's world rotation is compared: it must stay the same although the bend around it
    // has turned.
    EXPECT_GT(std::abs(glm::dot(hinge->transform()->rotation(), hingeTurn)), 1 - 1e-5f)
        << "the hinge keeps its turn";

    // A second move with the finger at rest must add nothing; a handle that applied the whole
    // angle on each call would go on turning.
    const Vector3 turned = bend->right();
    point->OnTouchMove();  // the finger has not moved: the measure is unchanged
    EXPECT_LT(math::Distance(bend->right(), turned), 1e-4f);
}

TEST_F(TouchedHandleTest, DraggingTheMoveHandleMovesTheStripInTheBoardPlaneOnly) {
    Line* line = NewStrip(4);
    // The raised depth must survive the drag, although the finger's points lie at z = 0.
    line->transform()->SetPosition({0, 0, -0.1f});  // raised a little
    auto* move = line->GetComponentInChildren<MovePoint>();
    // The strip is gripped at its middle, away from its origin. It has to move by the finger's
    // travel, so x ends at 1.5; jumping to the finger would give 3.5.
    const Vector3 grip{2, 0, 0};
    TouchAt(grip, TouchPhase::Began);
    ASSERT_TRUE(move->OnTouchDown(false));
    TouchAt(grip + Vector3(1.5f, -2, 0), TouchPhase::Moved);
    move->OnTouchMove();
    EXPECT_LT(math::Distance(line->transform()->position(), {1.5f, -2, -0.1f}), 1e-3f);
}

}  // namespace
}  // namespace spool::testing
