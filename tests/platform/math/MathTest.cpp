/*
 * Pins the conventions of the math code: rotation order, the range of angles read back, the sign
 * of angles, tolerances and ray distances. Results are compared within small tolerances, and Euler
 * angles around the circle. The Euler tests go from angles to a quaternion and back, so changing
 * the order in only one direction shows up here.
 */
#include <gtest/gtest.h>

#include "platform/math/Geometry.h"
#include "platform/math/Math.h"

using namespace spool;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles are compared modulo 360 so 0 and 359.9999 count as the same.
void ExpectAngles(const Vector3& got, const Vector3& want, float tol = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // For 0 against 359.9999 the remainder is 359.9999, and the smaller of it and its
        // complement is 0.0001.
        float d = std::fmod(std::fabs(got[i] - want[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), tol) << "component " << i << ": got " << got[i] << ", want " << want[i];
        // The wrapped comparison alone would accept -90 for 270, so the range is checked
        // separately.
        EXPECT_GE(got[i], 0.0f);
        EXPECT_LT(got[i], 360.0f);
    }
}

}  // namespace

TEST(Euler, ZIsAppliedFirstThenXThenY) {
    // R = Ry · Rx · Rz: turning +x by (0, 90, 90): z first takes +x to +y, x leaves it, y leaves it.
    ExpectVec(math::Euler(0, 90, 90) * math::kRight, math::kUp);
    // (90, 90, 0): x first takes +y to +z, then y takes +z to +x.
    ExpectVec(math::Euler(90, 90, 0) * math::kUp, math::kRight);
    ExpectVec(math::Euler(30, 40, 50) * math::kForward,
              math::AngleAxis(40, math::kUp) * (math::AngleAxis(30, math::kRight) * (math::AngleAxis(50, math::kForward) * math::kForward)));
}

TEST(Euler, ReadsBackCanonicalAnglesInZeroTo360) {
    // One rotation has several sets of angles, so the reading may differ from what was set: 180
    // about x equals 180 about z followed by 180 about y, hence (0, 180, 180). At x = 270 the
    // turns about y and z share an axis and add up, so 90 + 270 = 360 reads as y 0.
    struct Case {
        Vector3 set, read;
    } cases[] = {
        {{0, 0, -90}, {0, 0, 270}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, -45, 0}, {0, 315, 0}},
        {{335, 0, 0}, {335, 0, 0}},
        {{270, 90, 270}, {270, 0, 0}},  // gimbal lock: z reads 0, the whole turn shows in y
        {{90, 30, 0}, {90, 30, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 360, 720}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set (" << c.set.x << ", " << c.set.y << ", " << c.set.z << ")");
        Vector3 got = math::EulerAngles(math::Euler(c.set));
        ExpectAngles(got, c.read);
        // Whatever the reading, it must describe the same rotation.
        EXPECT_LT(math::Angle(math::Euler(got), math::Euler(c.set)), 0.05f);
    }
}

TEST(Euler, ObjectAtMinus90XTurnedAboutItsOwnZReadsTheTurnInY) {
    for (float theta : {10.0f, 45.0f, 90.0f, 135.0f, 170.0f}) {
        // Multiplying on the right turns about the object's own z, which the -90 about x has laid
        // along the up axis. A theta of 10 therefore reads as y 350.
        Quaternion q = math::Euler(-90, 0, 0) * math::AngleAxis(-theta, math::kForward);
        ExpectAngles(math::EulerAngles(q), {270, 360 - theta, 0});
    }
}

TEST(VectorAngles, UnsignedAndSigned) {
    struct Case {
        Vector3 a, b, axis;
        float angle, signedAngle;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90, 90},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 90, -90},
        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 180, 180},
        {{1, 0, 0}, {1, 1, 0}, {0, 0, -1}, 45, -45},
        {{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, 0, 0},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0, 0},
    };
    // The sign follows the axis: x to y is 90 about +z, the way back is -90, and 45 degrees reads
    // -45 about -z. Opposite vectors have a zero cross product yet must give +180, and a zero
    // vector gives 0.
    for (const Case& c : cases) {
        EXPECT_NEAR(math::Angle(c.a, c.b), c.angle, 1e-3f);
        EXPECT_NEAR(math::SignedAngle(c.a, c.b, c.axis), c.signedAngle, 1e-3f);
    }
    EXPECT_NEAR(math::SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90, 1e-3f);
}

TEST(Approximately, UsesRelativeToleranceAndATinyAbsoluteFloor) {
    // The gaps 5e-7 and 5e-6 lie on either side of the relative tolerance at 1. At 1e6 a gap of
    // 0.5 is the same ratio of 5e-7, so it passes.
    EXPECT_TRUE(math::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.0f + 5e-6f));
    EXPECT_TRUE(math::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(math::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(math::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(Repeat360, WrapsNegativeAndTinyNegativeAngles) {
    EXPECT_FLOAT_EQ(math::Repeat360(-90), 270);
    EXPECT_FLOAT_EQ(math::Repeat360(720), 0);
    // Adding 360 to -1e-6 rounds to exactly 360 in a float, so wrapping by addition alone would
    // leave the half-open range.
    EXPECT_GE(math::Repeat360(-1e-6f), 0.0f);
    EXPECT_LT(math::Repeat360(-1e-6f), 360.0f);
}

TEST(Geometry, RaysPlanesAndBounds) {
    Plane board(math::kBack, Vector3(0, 0, 0));
    float enter = 0;
    EXPECT_TRUE(board.Raycast(Ray({1, 2, -10}, {0, 0, 1}), enter));
    EXPECT_NEAR(enter, 10, 1e-5f);
    EXPECT_FALSE(board.Raycast(Ray({1, 2, -10}, {1, 0, 0}), enter));  // parallel

    // Bounds takes a centre and a full size: size 2 spans -1 to 1, so a ray from x = -5 enters
    // after 4.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), enter));
    EXPECT_NEAR(enter, 4, 1e-5f);
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0);  // starting inside
    EXPECT_FALSE(b.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), enter));
    // Only the side that falls short grows: the x maximum goes from 1 to 3 and the minimum stays
    // at -1.
    b.Encapsulate(Vector3(3, 0, 0));
    ExpectVec(b.max(), {3, 1, 1});
    ExpectVec(b.min(), {-1, -1, -1});
}
