// The sector rule that turns a swipe's angles into the hinge that moves, and the signed angle
// it is read with.
#include <gtest/gtest.h>

#include "Scripts/RotatePivot.h"

namespace spool {
namespace {

// Checks which hinge a swipe moves, the parent, the touched one or neither, and how the signed
// swipe angle is measured. A table feeds three angles per row to the rule with both sectors 90
// degrees wide, a second test changes the widths, and a third measures angles between vectors. The
// calls are static and need no scene, so the tests share nothing but constant data.
struct SectorCase {
    SectorType type;
    float c, o, t;  ///< fold to parent-unfold, swipe to parent-unfold, swipe to fold-back
    SwipeTarget expected;
    const char* why;
};

// Both sectors 90 degrees wide.
const SectorCase kCases[] = {
    {SectorType::ParentPriority, 0, 0, 180, SwipeTarget::Parent, "along the parent's unfold"},
    {SectorType::ParentPriority, 0, 45, 135, SwipeTarget::Parent, "on the parent sector's edge"},
    {SectorType::ParentPriority, 0, -45, 135, SwipeTarget::Parent, "on its other edge"},
    {SectorType::ParentPriority, 60, 60, 0, SwipeTarget::This, "fold-back more than 45 from the parent"},
    {SectorType::ParentPriority, 30, 30, 0, SwipeTarget::Parent, "fold-back inside the parent sector"},
    {SectorType::ParentPriority, 0, 80, 45, SwipeTarget::This, "on the child sector's edge"},
    {SectorType::ParentPriority, 0, 80, -45.01f, SwipeTarget::None, "just past it"},
    {SectorType::ParentPriority, 0, 90, 90, SwipeTarget::None, "across both"},
    {SectorType::ChildPriority, 30, 30, 0, SwipeTarget::This, "the overlap goes to the touched hinge"},
    {SectorType::ChildPriority, 0, 45, 90, SwipeTarget::Parent, "parent sector edge outside the child's"},
    {SectorType::ChildPriority, 0, 45.01f, 90, SwipeTarget::None, "just past it"},
    {SectorType::NonOverlapSectors, -10, 90, 0, SwipeTarget::This, "middle of the child sector"},
    {SectorType::NonOverlapSectors, -10, -90, 0, SwipeTarget::None, "the same swipe mirrored"},
    {SectorType::NonOverlapSectors, 10, -90, 0, SwipeTarget::This, "child sector on the other side"},
    {SectorType::NonOverlapSectors, 10, 90, 0, SwipeTarget::None, "mirrored again"},
    {SectorType::NonOverlapSectors, -10, 45, 0, SwipeTarget::Parent, "shared edge belongs to the parent"},
    {SectorType::NonOverlapSectors, -10, 135, 0, SwipeTarget::This, "outer edge of the child sector"},
    {SectorType::NonOverlapSectors, -10, 135.01f, 0, SwipeTarget::None, "just past it"},
    {SectorType::NonOverlapSectors, 10, -135, 0, SwipeTarget::None, "outer edge on the other side is open"},
    {SectorType::NonOverlapSectors, 0, -100, 0, SwipeTarget::This, "c = 0 counts as the other side"},
};

// ParentPriority tries the parent's sector first and ChildPriority the hinge's own, so 30, 30, 0,
// which lies in both, changes its answer with the type. NonOverlapSectors sets the child sector
// beside the parent's, from 45 to 45 + 90 = 135 degrees, on the positive side for a negative c and
// on the negative side otherwise. The third angle has no say there: it is 0 in those rows whatever
// the answer.
TEST(SwipeSectors, EachSectorTypePicksTheParentTheHingeOrNothing) {
    for (const SectorCase& k : kCases)
        EXPECT_EQ(RotatePivot::ChooseSwipeTarget(k.type, k.c, k.o, k.t, 90, 90), k.expected) << k.why;
}

// A parent sector of 30 reaches 15 degrees to each side, and a child sector of 120 beside it ends
// at 15 + 120 = 135. So 20 and 135 go to the hinge and 136 to nothing.
TEST(SwipeSectors, SectorWidthsComeFromTheSettings) {
    // A narrow parent sector and a wide child sector beside it.
    EXPECT_EQ(RotatePivot::ChooseSwipeTarget(SectorType::NonOverlapSectors, -1, 20, 0, 30, 120),
              SwipeTarget::This);
    EXPECT_EQ(RotatePivot::ChooseSwipeTarget(SectorType::NonOverlapSectors, -1, 135, 0, 30, 120),
              SwipeTarget::This);
    EXPECT_EQ(RotatePivot::ChooseSwipeTarget(SectorType::NonOverlapSectors, -1, 136, 0, 30, 120),
              SwipeTarget::None);
    // Here each sector is centred on its own direction: 20 is past the parent's 15, and 70 is
    // within the child's 150 / 2 = 75.
    EXPECT_EQ(RotatePivot::ChooseSwipeTarget(SectorType::ParentPriority, 0, 20, 70, 30, 150),
              SwipeTarget::This);
}

TEST(SwipeSectors, TheSwipeAngleIsSignedByTheBendsUpAxis) {
    struct Row {
        Vector3 a, b, up;
        float expected;
    };
    // From (3, 3, 0) to the x axis is a clockwise turn about +z, hence +45 about -z. Length does
    // not count, as 200 against 0.001 still gives 90, but a zero vector has no direction and gives
    // 0.
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90},        {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, -90},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, 180},  // a straight turn is never negative
        {{3, 3, 0}, {1, 0, 0}, {0, 0, -1}, 45},       {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, 0},  // no swipe yet
        {{200, 0, 0}, {0, 0.001f, 0}, {0, 0, 1}, 90},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(RotatePivot::SwipeAngle(r.a, r.b, r.up), r.expected, 1e-3f) << r.expected;
}

}  // namespace
}  // namespace spool
