// Strips cut from the full five-part template: which parts and bends each fold count keeps and
// where the kept parts go.
#include <set>

#include "tests/app/edit/ConstructionTestSupport.h"

namespace spool::testing {
namespace {

// Collects the names of the parts directly under the strip. The strip's own part component and
// anything nested deeper are left out, so the set shows what the cut kept.
std::set<std::string> PartNames(const GameObject* strip) {
    std::set<std::string> names;
    for (const Transform* t = strip->transform();
         const LineBase* part : strip->GetComponentsInChildren<LineBase>(true))
        if (part->gameObject() != strip && part->transform()->parent() == t)
            names.insert(part->gameObject()->name);
    return names;
}

TEST_F(ConstructionTest, CutLineKeepsThePartsAndBendsOfTheFoldsAsked) {
    struct Case {
        int left, right;
        std::set<std::string> parts;
        size_t bends;
        const char* hingeOn;  // the part the centre hinge ends under
    };
    // The first and last parts survive each cut, and the number of bends is the sum of the two
    // fold counts. The number of parts is that sum plus one, except at 0/0, where both end parts
    // remain. The hinge goes under the middle part when both sides have folds, under the last part
    // when only the left has, and under the first part otherwise.
    const Case cases[] = {
        {2, 2, {"RedP0", "RedP1", "RedP2", "RedP3", "RedP4"}, 4, "RedP2"},
        {2, 1, {"RedP0", "RedP1", "RedP2", "RedP4"}, 3, "RedP2"},
        {2, 0, {"RedP0", "RedP1", "RedP4"}, 2, "RedP4"},
        {1, 2, {"RedP0", "RedP2", "RedP3", "RedP4"}, 3, "RedP2"},
        {1, 1, {"RedP0", "RedP2", "RedP4"}, 2, "RedP2"},
        {1, 0, {"RedP0", "RedP4"}, 1, "RedP4"},
        {0, 0, {"RedP0", "RedP4"}, 0, "RedP0"},
        {0, 1, {"RedP0", "RedP4"}, 1, "RedP0"},
        {0, 2, {"RedP0", "RedP3", "RedP4"}, 2, "RedP0"},
    };
    LineCreator* cutter = kit.lineCreator;
    // The colour also supplies the prefix of the names compared below.
    cutter->color = LineColor::Red;
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.left) + "/" + std::to_string(c.right);
        cutter->leftFolds = c.left;
        cutter->rightFolds = c.right;
        GameObject* strip = cutter->CreateLine();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->name, "LINE-Red");
        EXPECT_EQ(PartNames(strip), c.parts) << label;
        EXPECT_EQ(strip->GetComponentsInChildren<BendDeformer>(true).size(), c.bends) << label;
        // The cutter keeps this reference from its latest cut, so it is read before the strip is
        // destroyed.
        ASSERT_TRUE(cutter->rpChild) << label;
        EXPECT_EQ(cutter->rpChild->parent()->gameObject()->name, c.hingeOn) << label;
        DestroyImmediate(strip);
    }
}

TEST_F(ConstructionTest, CutLineMovesTheKeptEndsIntoTheCutPartsPlaces) {
    LineCreator* cutter = kit.lineCreator;
    const Transform* full = cutter->linePrefab->transform();
    // Positions are read from the uncut template, so the expected places do not depend on the cut
    // being tested.
    const Vector3 centre = full->GetChild(2)->position(), rightFold = full->GetChild(3)->position();
    struct Case {
        int left, right;
        int part;  // index into `parts` after the cut
        Vector3 at;
    };
    // An end part moves into the place of a part that was cut. At 0/0 both ends meet at the
    // centre, at 0/1 the first part sits 6 to the right of it, and at 2/1 the last part takes the
    // place of the missing right fold.
    const Case cases[] = {
        {0, 0, 0, centre},
        {0, 0, 4, centre},
        {0, 1, 0, centre + Vector3(6, 0, 0)},
        {2, 1, 4, rightFold},
    };
    for (const Case& c : cases) {
        cutter->leftFolds = c.left;
        cutter->rightFolds = c.right;
        GameObject* strip = cutter->CreateLine();
        ASSERT_TRUE(cutter->parts[static_cast<size_t>(c.part)]);
        EXPECT_LT(math::Distance(cutter->parts[static_cast<size_t>(c.part)]->transform()->position(), c.at),
                  1e-4f)
            << c.left << "/" << c.right << " part " << c.part;
        DestroyImmediate(strip);
    }
    cutter->linePrefab = nullptr;
    EXPECT_EQ(cutter->CreateLine(), nullptr) << "no template, nothing made";
}

TEST_F(ConstructionTest, APartTakingAnothersPlaceTakesItsDeformerList) {
    LineCreator* cutter = kit.lineCreator;
    // With folds 2/1 the fourth part is cut and the last one stands in for it, so it must be bent
    // by that part's list and not by its own.
    cutter->leftFolds = 2;
    cutter->rightFolds = 1;
    GameObject* strip = cutter->CreateLine();
    Deformable* end = cutter->parts[4]->GetComponent<Deformable>();
    ASSERT_EQ(end->deformerElements.size(), 1u) << "the right fold part's single bend";
    DestroyImmediate(strip);
}

}  // namespace
}  // namespace spool::testing
