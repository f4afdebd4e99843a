// Strips made by the construction tool: the catalogue, the handles of a new strip, reshaping and
// colouring parts, which strip shows its handles, and completion into the stored form.
#include <algorithm>

#include "Scripts/LengthPoint.h"
#include "Scripts/MovePoint.h"
#include "Scripts/RotatePivot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/app/edit/ConstructionTestSupport.h"

namespace spool::testing {
namespace {

// The part must carry a mesh filter with a mesh; neither is checked here.
std::string MeshName(const GameObject* part) {
    return part->GetComponent<MeshFilter>()->sharedMesh()->name;
}

TEST(LevelCreatorCatalogue, TheTemplateIndexIsShapeGroupPlusLengthFromTheFirst) {
    struct Case {
        int children, types, shift, type, length, index;
    };
    // The expected index is type * (children / types) + (length - shift). With 32 children in 4
    // shapes a group holds 8, so type 2 and length 3 give 2 * 8 + (3 - 1) = 18. In the last row a
    // group holds 3 and lengths start at 2, so type 1 and length 2 give 3 + 0 = 3.
    const Case cases[] = {
        {32, 4, 1, 2, 3, 18}, {32, 4, 1, 0, 1, 0}, {32, 4, 1, 3, 8, 31},
        {32, 4, 1, 1, 1, 8},  {12, 4, 2, 1, 2, 3},  // groups of three starting at length 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelCreator::CatalogueIndex(c.children, c.types, c.shift, c.type, c.length), c.index)
            << c.type << "/" << c.length;
}

TEST_F(ConstructionTest, GetPartPicksTheCatalogueChildOfTheShapeAndLength) {
    creator->length = 3;
    GameObject* part = creator->GetPart(static_cast<int>(PartType::Middle));
    ASSERT_NE(part, nullptr);
    // Child 18 is the third entry of the group that starts at 16, which ties the enum value of the
    // shape to the order of the catalogue's children.
    EXPECT_EQ(part, creator->fullModel->transform()->GetChild(18)->gameObject());
    EXPECT_EQ(MeshName(part), "Part3");
    creator->length = 9;  // beyond the catalogue: refused with an error, no crash
    // Length 9 is one past the eight lengths of a shape, so plain index arithmetic could land on
    // the first mesh of the next shape instead of failing.
    EXPECT_EQ(creator->GetPart(static_cast<int>(PartType::Start)), nullptr);
}

TEST_F(ConstructionTest, ANewStripHasItsHandlesAtBothEndsAndAMoveHandleItsLength) {
    Line* line = NewStrip(4, LineColor::Cyan);
    GameObject* strip = line->gameObject();
    EXPECT_EQ(strip->name, "Cyan");
    EXPECT_EQ(strip->tag, "Line");
    EXPECT_EQ(line->MyColor, LineColor::Cyan);
    EXPECT_EQ(line->length, 4);
    EXPECT_EQ(line->Root->name, "===Root===");
    EXPECT_EQ(line->Root->GetComponent<LineBase>()->length, 4);
    ASSERT_EQ(creator->allLines.size(), 1u);
    EXPECT_EQ(creator->allLines[0].get(), line);
    EXPECT_EQ(line->LeftPlus->name, "+LeftPlus+");
    EXPECT_EQ(line->RightPlus->name, "+RightPlus+");
    // The handles stand one unit outside the strip, which runs from 0 to its length: -1 on the
    // left and 4 + 1 = 5 on the right.
    EXPECT_FLOAT_EQ(LocalX(line->LeftPlus), -1);
    EXPECT_FLOAT_EQ(LocalX(line->RightPlus), 5);
    Plus* left = Side(line, true);
    Plus* right = Side(line, false);
    EXPECT_TRUE(left->left);
    EXPECT_FALSE(right->left);
    // Each side knows the other, and the links have to be mutual.
    EXPECT_EQ(left->anotherPlus.get(), right);
    EXPECT_EQ(right->anotherPlus.get(), left);

    auto* move = strip->GetComponentInChildren<MovePoint>();
    ASSERT_NE(move, nullptr);
    // The move handle is stretched along its y axis to cover the centre part, so its scale follows
    // the length.
    EXPECT_FLOAT_EQ(move->transform()->localScale().y, 4);
    EXPECT_EQ(move->MyLine.get(), strip->transform());
    // The root editing handle hangs under the strip, bound to it and to the right handle.
    ControlPoint* root = nullptr;
    // The handle is picked by its direct parent, since the search goes through the whole hierarchy
    // of the strip.
    for (ControlPoint* p : strip->GetComponentsInChildren<ControlPoint>())
        if (p->transform()->parent() == strip->transform()) root = p;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->controlledBend.get(), strip);
    EXPECT_EQ(root->MyPart.get(), line->Root->GetComponent<LineBase>());
    EXPECT_EQ(root->Plus.get(), right);
    EXPECT_EQ(root->movePoint.get(), move);
    EXPECT_EQ(root->LevelCreator.get(), creator);

    // Shown: left, right, root handle, then the move handle's length buttons.
    EXPECT_TRUE(line->isHided);
    ASSERT_EQ(line->hidableObjects.size(), 5u);
    EXPECT_EQ(line->hidableObjects[0].get(), line->LeftPlus.get());
    EXPECT_EQ(line->hidableObjects[1].get(), line->RightPlus.get());
    EXPECT_EQ(line->hidableObjects[2].get(), root->gameObject());
    for (size_t i = 3; i < 5; ++i) EXPECT_NE(line->hidableObjects[i]->GetComponent<LengthPoint>(), nullptr);
    // Each side got its bend pair on the first frame, colliders off until completion.
    for (Plus* side : {left, right}) {
        // Both bends of a side exist before it has a fold; adding folds puts them to use and
        // completing the strip removes the spare ones.
        ASSERT_EQ(side->MyBends.size(), 2u);
        ASSERT_TRUE(side->MyBends[0] && side->MyBends[1]);
        EXPECT_EQ(side->MyBends[0]->transform()->parent(), strip->transform());
        // The flag includes inactive objects, so a collider on a hidden child is checked too.
        for (BoxCollider* box : side->MyBends[0]->GetComponentsInChildren<BoxCollider>(true))
            EXPECT_FALSE(box->enabled());
    }
}

TEST_F(ConstructionTest, ReplacePartSwapsTheMeshAndShapeButNotTheStoredLength) {
    Line* line = NewStrip(3);
    GameObject* root = line->Root.get();
    // Set to a value that differs from the part's length, to show that a replacement leaves the
    // creator's own setting as it was.
    creator->length = 6;
    creator->ReplacePart(root, -1, 0);  // keeps shape and length: only reloads the mesh
    EXPECT_EQ(MeshName(root), "Part3");
    EXPECT_EQ(TypeOf(line->Root), PartType::TwoEnded);
    EXPECT_EQ(creator->length, 6);

    // Here both arguments are real values, so the mesh and the shape change while the length
    // stored on the part stays 3.
    creator->ReplacePart(root, static_cast<int>(PartType::Middle), 5);
    EXPECT_EQ(MeshName(root), "Part5");
    EXPECT_EQ(TypeOf(line->Root), PartType::Middle);
    EXPECT_EQ(root->GetComponent<LineBase>()->length, 3) << "callers store a new length themselves";
    EXPECT_EQ(creator->length, 6);

    // The stored length is still 3 after the previous call showed Part5, so falling back to it
    // brings Part3 back.
    creator->ReplacePart(root, -1, 9);  // out of range: the part's own length
    EXPECT_EQ(MeshName(root), "Part3");
    GameObject* bare = GameObject::Create("NoPart");
    creator->ReplacePart(bare, 0, 2);  // no LineBase: nothing happens
    EXPECT_EQ(bare->GetComponent<MeshFilter>(), nullptr);
}

TEST_F(ConstructionTest, ColorPartClampsTheColourIntoThePalette) {
    // Five faces with known names replace the kit's own palette, so the clamped index can be read
    // from the material's name.
    kit.lineCreator->materials.clear();
    for (int i = 0; i < 5; ++i) {
        auto face = std::make_shared<Material>();
        face->name = "Face" + std::to_string(i);
        kit.lineCreator->materials.push_back({face, face});
    }
    GameObject* part = creator->CreatePart(LineColor::Red, 0);
    struct Case {
        int color;
        const char* face;
    };
    // With five entries the valid range is 0 to 4: -1 is raised to 0, 30 is lowered to 4, and 2
    // passes unchanged.
    for (const Case& c : {Case{-1, "Face0"}, Case{30, "Face4"}, Case{2, "Face2"}}) {
        creator->ColorPart(part, c.color);
        EXPECT_EQ(part->GetComponent<MeshRenderer>()->sharedMaterials().at(0)->name, c.face) << c.color;
    }
}

TEST_F(ConstructionTest, SetControlDoesItsWorkOnlyWhenTheStateChanges) {
    Line* line = NewStrip(3);
    GameObject* left = line->LeftPlus.get();
    // Switched off behind the strip's back, so its recorded state still says shown. Only a call
    // that really does the work would turn the handle on again.
    left->SetActive(false);
    line->SetControl(true);  // already shown: nothing is touched
    EXPECT_FALSE(left->activeSelf());
    // Going through hidden first makes the next call a real change, and that one reactivates the
    // whole list.
    line->SetControl(false);
    line->SetControl(true);
    EXPECT_TRUE(left->activeSelf());
    for (const Ref<GameObject>& o : line->hidableObjects) EXPECT_TRUE(o->activeSelf());
}

TEST_F(ConstructionTest, ShowingOneStripsHandlesHidesEveryOtherStrips) {
    Line* first = NewStrip(3);
    Line* second = NewStrip(4, LineColor::Blue);
    // The flag reads the other way round from its name: it is true while the handles are shown and
    // false once they are hidden.
    EXPECT_FALSE(first->isHided);
    EXPECT_FALSE(first->LeftPlus->activeSelf());
    EXPECT_TRUE(second->RightPlus->activeSelf());
    // Touching a strip's move handle brings its handles back.
    first->GetComponentInChildren<MovePoint>()->OnTouchDown(false);
    EXPECT_TRUE(first->isHided);
    EXPECT_TRUE(first->LeftPlus->activeSelf());
    EXPECT_FALSE(second->isHided);
    EXPECT_FALSE(second->RightPlus->activeSelf());
}

TEST_F(ConstructionTest, CompletingAStripRemovesItsHandlesAndSizesItsColliders) {
    Line* line = NewStrip(5);
    Plus* right = Side(line, false);
    Plus* left = Side(line, true);
    AddFold(right, 3);
    AddFold(right, 2);
    AddFold(left, 2);
    // The lists are copied before completion because the side handles that own them are destroyed
    // by it. The copied references can still be tested afterwards, and one to a destroyed object
    // reads as empty.
    const std::vector<Ref<Deformable>> rightParts = right->MyParts, leftParts = left->MyParts;
    const std::vector<Ref<BendDeformer>> rightBends = right->MyBends, leftBends = left->MyBends;
    line->CompleteLine();
    // One frame lets the removals take effect before the hierarchy is searched.
    Frames(1);
    GameObject* strip = line->gameObject();
    EXPECT_EQ(strip->GetComponentInChildren<MovePoint>(true), nullptr);
    EXPECT_TRUE(strip->GetComponentsInChildren<ControlPoint>(true).empty());
    EXPECT_TRUE(strip->GetComponentsInChildren<Plus>(true).empty());
    EXPECT_TRUE(strip->GetComponentsInChildren<LengthPoint>(true).empty());
    EXPECT_FALSE(leftBends[1]) << "a side with one fold drops its second bend";

    auto box = [](const Component* c) { return c->GetComponentInChildren<BoxCollider>(true); };
    struct Case {
        const char* label;
        BoxCollider* collider;
        Vector3 size, center;
    };
    // Each collider is as wide as its part and centred half that width from its origin. The right
    // inner part is 3 long, so it gets width 3 and centre 1.5. The centre part and the left part
    // extend towards negative x, which gives -2.5 for length 5 and -1 for length 2. The left part
    // is also the one row with a height of 1.5 instead of 1.2.
    const Case cases[] = {
        {"centre", box(line->Root.get()->transform()), {5, 1.2f, 0.1f}, {-2.5f, 0, 0}},
        {"right inner", box(rightBends[0].get()), {3, 1.2f, 0.1f}, {1.5f, 0, 0}},
        {"right outer", box(rightBends[1].get()), {2, 1.2f, 0.1f}, {1, 0, 0}},
        {"left only", box(leftBends[0].get()), {2, 1.5f, 0.1f}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.collider, nullptr) << c.label;
        EXPECT_TRUE(c.collider->enabled()) << c.label;
        EXPECT_EQ(c.collider->size, c.size) << c.label;
        EXPECT_EQ(c.collider->center, c.center) << c.label;
    }
    // Completion assigns the shapes anew from the final fold counts. The inner of two folds
    // becomes a middle part, the outermost ones get the end shapes, and the centre becomes
    // two-ended, whatever shapes they had during editing.
    EXPECT_EQ(TypeOf(rightParts[0]), PartType::Middle);
    EXPECT_EQ(TypeOf(rightParts[1]), PartType::End);
    EXPECT_EQ(TypeOf(leftParts[0]), PartType::Start);
    EXPECT_EQ(TypeOf(line->Root), PartType::TwoEnded);
    EXPECT_EQ(MeshName(rightParts[0]->gameObject()), "Part3") << "each part keeps its length";
}

TEST_F(ConstructionTest, AStripWithoutFoldsKeepsOnlyItsCentrePart) {
    Line* line = NewStrip(2);
    line->CompleteLine();
    Frames(1);
    EXPECT_TRUE(line->GetComponentsInChildren<BendDeformer>(true).empty()) << "unused bend pairs go";
    // The strip object carries a part component of its own, so one remaining part gives a count of
    // two.
    EXPECT_EQ(line->GetComponentsInChildren<LineBase>(true).size(), 2u);  // the strip and its centre
    EXPECT_EQ(TypeOf(line->Root), PartType::TwoEnded);
}

TEST_F(ConstructionTest, GiveAngleTakesThePivotsTurnAwayWhileItsColliderKeepsItsPlace) {
    Line* line = NewStrip(3);
    Plus* right = Side(line, false);
    AddFold(right, 2);
    AddFold(right, 2);
    RotatePivot* pivot = right->MyBends[0]->GetComponentInChildren<RotatePivot>(true);
    // A turn of 25 degrees gives the coroutine something to remove; from zero the test would pass
    // without any work.
    pivot->transform()->SetLocalEulerAngles({0, 25, 0});
    Transform* collider = pivot->transform()->GetChild(0);
    Transform* nested = collider->GetChild(0);
    // World poses are recorded, because the local ones have to change when the pivot's turn goes
    // and the collider stays in place.
    const Vector3 colliderAt = collider->position(), nestedAt = nested->position();
    const Quaternion colliderTurn = collider->rotation(), nestedTurn = nested->rotation();

    // The work is a coroutine started on the strip, so nothing can be checked until frames have
    // been stepped.
    line->StartCoroutine(line->GiveAngle(pivot));
    Frames(4);
    EXPECT_NEAR(pivot->transform()->localEulerAngles().y, 0, 1e-3f);
    // The parent links must come out as they went in, even if the children were held elsewhere
    // while the pivot turned.
    EXPECT_EQ(collider->parent(), pivot->transform());
    EXPECT_EQ(nested->parent(), collider);
    EXPECT_LT(math::Distance(collider->position(), colliderAt), 1e-4f);
    EXPECT_LT(math::Distance(nested->position(), nestedAt), 1e-4f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared. It equals the cosine of half the angle between them, so this limit
    // allows about half a degree.
    EXPECT_GT(std::abs(glm::dot(collider->rotation(), colliderTurn)), 1 - 1e-5f);
    EXPECT_GT(std::abs(glm::dot(nested->rotation(), nestedTurn)), 1 - 1e-5f);
}

}  // namespace
}  // namespace spool::testing
