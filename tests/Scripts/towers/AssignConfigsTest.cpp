// The editor set-up of a tower: the hinge colliders inside its box fill its configuration and
// its start stack, and hinges and curves are named after their strips.
#include "Scripts/LineColors.h"
#include "TowerTestScene.h"
#include "mesh-deformation/BendDeformer.h"

namespace spool::towertest {
namespace {

// Builds strips with nested bends and hinges, lets a tower collect the hinges within its box, and
// checks what it filled in and renamed. The helpers make the object tree, and the order in which
// they are called decides the index each collider gets. The tower is made last, when the hinges
// are in place. The test then shifts the configurations once to see that the curve names move
// along with them.
class AssignConfigsTest : public TowerTest {
public:
    GameObject* AddLine(const std::string& name, LineColor color) {
        GameObject* line = GameObject::Create(name);
        line->tag = "Line";
        line->AddComponent<Line>()->MyColor = color;
        return line;
    }
    /// A hinge under `parent` with its collider at `at`; returns the hinge object.
    GameObject* AddHinge(GameObject* parent, const std::string& name, const Vector3& at, bool pivot = true) {
        // With `pivot` false the collider keeps its tag but has no hinge component above it, which
        // makes a case that uses up an index and fills nothing.
        GameObject* hinge = GameObject::Create(name, parent->transform());
        if (pivot) hinge->AddComponent<RotatePivot>();
        GameObject* collider = GameObject::Create(name + "Collider", hinge->transform());
        collider->tag = "PivotCollider";
        collider->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
        // Set as a world position after parenting, so `at` holds however deep the hinge is nested.
        collider->transform()->SetPosition(at);
        return hinge;
    }
    GameObject* AddBend(GameObject* parent, const std::string& name) {
        GameObject* bend = GameObject::Create(name, parent->transform());
        bend->AddComponent<BendDeformer>();
        return bend;
    }
};

TEST_F(AssignConfigsTest, HingesInsideTheBoxFillTheConfigsInOverlapOrderAndAreNamedAfterTheirStrips) {
    // Creation order is the overlap order. An untagged collider inside takes no index.
    GameObject* loose = GameObject::Create("Loose");
    // It lies at the origin, well inside the box, so only its missing tag keeps it out.
    loose->AddComponent<BoxCollider>();
    GameObject* red = AddLine("RedStrip", LineColor::Red);
    GameObject* root = GameObject::Create("Root", red->transform());
    root->AddComponent<LineBase>();
    GameObject* redRoot = AddHinge(root, "RootHinge", {0.5f, 0, 0});
    GameObject* blue = AddLine("BlueStrip", LineColor::Blue);
    GameObject* blueFold = AddHinge(AddBend(blue, "Bend0"), "Hinge0", {-0.5f, 0, 0});
    GameObject* noPivot = AddHinge(blue, "Marker", {0, 0.5f, 0}, false);
    GameObject* red2 = AddLine("RedStrip2", LineColor::Red);
    GameObject* outer = AddHinge(AddBend(red2, "Bend0"), "Hinge0", {9, 9, 0});
    // Bend1 hangs below the first child of the outer hinge, which is that hinge's collider. The
    // new hinge thus has Bend0 and Bend1 above it and gets number 1, though the outer hinge at (9,
    // 9, 0) is not in the tower.
    GameObject* redSecond =
        AddHinge(AddBend(outer->transform()->GetChild(0)->gameObject(), "Bend1"), "Hinge1", {0, -0.5f, 0});
    GameObject* green = AddLine("GreenStrip", LineColor::Green);
    // Inside the box as the fifth tagged collider, at index 4, while the four entries end at index
    // 3.
    GameObject* beyond = AddHinge(AddBend(green, "Bend0"), "Hinge0", {0.3f, 0.3f, 0});
    GameObject* outside = AddHinge(AddBend(green, "BendFar"), "HingeFar", {5, 0, 0});

    // Kept inactive until its box, entries and curves are complete, then switched on before the
    // assignment.
    GameObject* object = GameObject::Create("Tower");
    object->SetActive(false);
    object->AddComponent<BoxCollider>()->size = {2, 2, 1};
    tower = object->AddComponent<CurveTower>();
    tower->configs.resize(4);
    for (size_t i = 0; i < tower->configs.size(); ++i) {
        GameObject* curve = GameObject::Create("c" + std::to_string(i), object->transform());
        tower->configs[i].curve = curve->AddComponent<CurveDisplaceDeformer>();
    }
    object->SetActive(true);
    tower->AssignConfigs();

    // Index 2 belongs to the collider without a hinge and stays empty; the fifth hinge has no
    // entry left and stays out of the stack as well.
    std::vector<GameObject*> pivots;
    for (const PartConfig& config : tower->configs)
        pivots.push_back(config.rotatePivot ? config.rotatePivot->gameObject() : nullptr);
    // The marker at index 2 leaves a gap here, whereas the start stack below closes it and holds
    // three hinges.
    EXPECT_EQ(pivots, (std::vector<GameObject*>{redRoot, blueFold, nullptr, redSecond}));
    std::vector<GameObject*> hierarchy;
    for (const Ref<GameObject>& h : tower->linesHierarchy) hierarchy.push_back(h.get());
    EXPECT_EQ(hierarchy, (std::vector<GameObject*>{redRoot, blueFold, redSecond}));

    EXPECT_EQ(redRoot->name, "Pivot-Root-Red");
    EXPECT_EQ(blueFold->name, "Pivot-Blue-0");
    EXPECT_EQ(redSecond->name, "Pivot-Red-1b") << "second Red hinge: two bends above it, and the suffix";
    EXPECT_EQ(noPivot->name, "Marker");
    EXPECT_EQ(beyond->name, "Hinge0");
    EXPECT_EQ(outside->name, "HingeFar");
    std::vector<std::string> curves;
    for (const PartConfig& config : tower->configs) curves.push_back(config.curve->gameObject()->name);
    EXPECT_EQ(curves,
              (std::vector<std::string>{"Curve from Red", "Curve from Blue", "c2", "Curve from Redb"}));

    // The shift moves each entry one place forward and the first to the end. Entry c2 moves too,
    // although it has no hinge and kept its old name.
    tower->ShiftElements();
    std::vector<std::string> shifted;
    for (const PartConfig& config : tower->configs) shifted.push_back(config.curve->gameObject()->name);
    EXPECT_EQ(shifted,
              (std::vector<std::string>{"Curve from Blue", "c2", "Curve from Redb", "Curve from Red"}));
}

}  // namespace
}  // namespace spool::towertest
