// Sections, in order: the axis tests (AxisSweep, TestAllAxes for boxes and triangles); the
// contact point of a first touch (features, clipping, ContactPoint); the point inside an
// overlap at the start (PointInOverlap); the same for planar boxes (the Along, PlanarCorners
// and upright-feature shortcuts, TestPlanarAxes); the public queries at the end.
#include "platform/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace spool::physics {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this sine two edge directions count as parallel; their cross axis adds nothing the
// face axes do not already test.
constexpr float kParallelSine = 1e-6f;
// Cosine below which a box axis counts as lying in a contact plane (the feature spans it).
constexpr float kFlatCosine = 1e-3f;

struct Interval {
    float lo, hi;
};

Interval Project(const OrientedBox& box, const Vector3& axis) {
    const float c = glm::dot(box.center, axis);
    const float r = box.ProjectedRadius(axis);
    return {c - r, c + r};
}

Interval Project(const Triangle& t, const Vector3& axis) {
    const float a = glm::dot(t.a, axis), b = glm::dot(t.b, axis), c = glm::dot(t.c, axis);
    return {std::min({a, b, c}), std::max({a, b, c})};
}

/// The latest entry and earliest exit over the candidate axes of a moving and a still shape.
struct AxisSweep {
    float enter = -kInfinity;
    float exit = kInfinity;
    Vector3 normal{0};
    bool separated = false;

    void Test(const Interval& a, const Interval& b, const Vector3& axis, float speed) {
        if (separated) return;
        if (speed * speed < 1e-24f * glm::dot(axis, axis)) {
            if (a.lo > b.hi || a.hi < b.lo) separated = true;
            return;
        }
        float t0 = (b.lo - a.hi) / speed;
        float t1 = (b.hi - a.lo) / speed;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            // The still shape's face points back against the motion along this axis.
            normal = speed > 0 ? -axis : axis;
        }
        exit = std::min(exit, t1);
        if (enter > exit) separated = true;
    }

    /// The same test given the centre gap (still minus moving) and the sum of the radii along
    /// an axis known by number; the winning axis is turned into a normal by the caller.
    void TestGap(float gap, float radii, float speed, int axis, float axisLengthSquared) {
        if (separated) return;
        if (speed * speed < 1e-24f * axisLengthSquared) {
            if (std::fabs(gap) > radii) separated = true;
            return;
        }
        float t0 = (gap - radii) / speed;
        float t1 = (gap + radii) / speed;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            winner = axis;
            winnerSign = speed > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t1);
        if (enter > exit) separated = true;
    }
    int winner = -1;
    float winnerSign = 1;
};

// Axes need not be unit length: entry and exit times do not change with the axis's length,
// so only the winning normal is normalised (at the end).
template <class Target>
void TestAxis(AxisSweep& s, const OrientedBox& moving, const Target& target, const Vector3& axis,
              const Vector3& dir) {
    if (s.separated || glm::dot(axis, axis) < kParallelSine * kParallelSine) return;
    s.Test(Project(moving, axis), Project(target, axis), axis, glm::dot(dir, axis));
}

/// Whether an axis of one box is exactly an axis of the other: row i and column j of the
/// rotation between them are zero except at (i, j).
bool ShareAnAxis(const float R[3][3]) {
    for (int i = 0; i < 3; ++i) {
        // A row with a single non-zero entry names the candidate column.
        const bool z0 = R[i][0] == 0, z1 = R[i][1] == 0, z2 = R[i][2] == 0;
        if (int(z0) + int(z1) + int(z2) != 2) continue;
        const int j = !z0 ? 0 : !z1 ? 1 : 2;
        if (R[(i + 1) % 3][j] == 0 && R[(i + 2) % 3][j] == 0) return true;
    }
    return false;
}

/// Turns the winning axis (by number) of a box-box sweep into its normal.
void FinishNormal(AxisSweep& s, const OrientedBox& a, const OrientedBox& b) {
    if (s.winner < 0) return;
    const Vector3 axis = s.winner < 3   ? a.axes[s.winner]
                         : s.winner < 6 ? b.axes[s.winner - 3]
                                        : glm::cross(a.axes[(s.winner - 6) / 3], b.axes[(s.winner - 6) % 3]);
    s.normal = axis * s.winnerSign;
}

bool IsWorldAligned(const OrientedBox& box) {
    return box.axes[0] == math::kRight && box.axes[1] == math::kUp && box.axes[2] == math::kForward;
}

bool IsFinite(const Vector3& v) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    return (int(std::fabs(v.x) <= kLargest) & int(std::fabs(v.y) <= kLargest) & int(std::fabs(v.z) <= kLargest)) != 0;
}

bool AllFinite(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    const Vector3 sum = glm::abs(a) + glm::abs(b) + glm::abs(c) + glm::abs(d);
    return std::isfinite(sum.x) && std::isfinite(sum.y) && std::isfinite(sum.z);
}

/// Two boxes that both lie along the world axes (most casts and flat level parts): the
/// rotation between them is the identity, so the general test below would compute the same
/// three gaps, radii and speeds twice over and never reach its edge axes. This is that test
/// with the products by one and zero left out; the results are the same to the bit.
bool TestWorldAlignedAxes(AxisSweep& s, const OrientedBox& a, const OrientedBox& b, const Vector3& dir) {
    const Vector3 gap = b.center - a.center;
    if (!IsWorldAligned(a) || !IsWorldAligned(b) || !AllFinite(gap, a.halfExtents, b.halfExtents, dir))
        return false;
    for (int i = 0; i < 3; ++i) s.TestGap(gap[i], a.halfExtents[i] + b.halfExtents[i], dir[i], i, 1);
    if (s.winner >= 0) s.normal = a.axes[s.winner] * s.winnerSign;
    return true;
}

// Two boxes: everything is worked out in the moving box's frame, where its axes are the unit
// vectors and the still box's axes are the columns of R; this keeps each of the 15 axes to a
// handful of products.
void TestAllAxes(AxisSweep& s, const OrientedBox& a, const OrientedBox& b, const Vector3& dir) {
    if (TestWorldAlignedAxes(s, a, b, dir)) return;
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(R[i][j]);
        }
    const Vector3 gapWorld = b.center - a.center;
    const Vector3 t(glm::dot(gapWorld, a.axes[0]), glm::dot(gapWorld, a.axes[1]),
                    glm::dot(gapWorld, a.axes[2]));
    const Vector3 v(glm::dot(dir, a.axes[0]), glm::dot(dir, a.axes[1]), glm::dot(dir, a.axes[2]));
    const Vector3& ha = a.halfExtents;
    const Vector3& hb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        s.TestGap(t[i], ha[i] + rb, v[i], i, 1);
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float gap = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        const float speed = v[0] * R[0][j] + v[1] * R[1][j] + v[2] * R[2][j];
        s.TestGap(gap, ra + hb[j], speed, 3 + j, 1);
    }
    // Boxes that share an axis exactly (the usual case of flat level parts) have every edge
    // axis parallel to a face axis already tested, so the nine cross tests add nothing.
    if (ShareAnAxis(R)) {
        FinishNormal(s, a, b);
        return;
    }
    for (int i = 0; i < 3 && !s.separated; ++i) {
        Vector3 unit(0);
        unit[i] = 1;
        for (int j = 0; j < 3; ++j) {
            const Vector3 axis = glm::cross(unit, Vector3(R[0][j], R[1][j], R[2][j]));
            const float lengthSquared = glm::dot(axis, axis);
            if (lengthSquared < kParallelSine * kParallelSine) continue;
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = glm::dot(glm::abs(axis), ha);
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            s.TestGap(glm::dot(axis, t), ra + rb, glm::dot(axis, v), 6 + 3 * i + j, lengthSquared);
        }
    }
    FinishNormal(s, a, b);
}

void TestAllAxes(AxisSweep& s, const OrientedBox& a, const Triangle& t, const Vector3& dir) {
    const Vector3 edges[3] = {t.b - t.a, t.c - t.b, t.a - t.c};
    const Vector3 normal = glm::cross(edges[0], edges[1]);
    const float area = glm::length(normal);
    if (area > 0) TestAxis(s, a, t, normal / area, dir);
    for (int i = 0; i < 3; ++i) TestAxis(s, a, t, a.axes[i], dir);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Unit edges make the parallel test a test of the sine.
            const float length = glm::length(edges[j]);
            if (length > 0) TestAxis(s, a, t, glm::cross(a.axes[i], edges[j] / length), dir);
        }
}

/// A small convex polygon. Clipping a face of at most four corners by at most six planes adds
/// at most one corner per plane, so sixteen is room enough.
struct Polygon {
    Vector3 p[16];
    int count = 0;
    void Add(const Vector3& v) {
        if (count < 16) p[count++] = v;
    }
};

/// The points of a shape's extreme feature along a direction: a vertex, an edge or a face
/// (in polygon order).
struct Feature {
    Vector3 p[4];
    int count = 0;
};

Feature ExtremeFeature(const OrientedBox& box, const Vector3& dir) {
    Vector3 base = box.center;
    int free[3];
    int freeCount = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = glm::dot(box.axes[i], dir);
        if (std::fabs(d) < kFlatCosine)
            free[freeCount++] = i;
        else
            base += box.axes[i] * (d > 0 ? box.halfExtents[i] : -box.halfExtents[i]);
    }
    Feature f;
    if (freeCount == 0 || freeCount == 3) {
        f.p[f.count++] = base;
        return f;
    }
    const Vector3 u = box.axes[free[0]] * box.halfExtents[free[0]];
    if (freeCount == 1) {
        f.p[0] = base - u;
        f.p[1] = base + u;
        f.count = 2;
        return f;
    }
    const Vector3 v = box.axes[free[1]] * box.halfExtents[free[1]];
    f.p[0] = base + u + v;
    f.p[1] = base - u + v;
    f.p[2] = base - u - v;
    f.p[3] = base + u - v;
    f.count = 4;
    return f;
}

Feature ExtremeFeature(const Triangle& t, const Vector3& dir) {
    const Vector3 v[3] = {t.a, t.b, t.c};
    const float d[3] = {glm::dot(t.a, dir), glm::dot(t.b, dir), glm::dot(t.c, dir)};
    const float top = std::max({d[0], d[1], d[2]});
    const float size = std::max({glm::length(t.b - t.a), glm::length(t.c - t.b), glm::length(t.a - t.c)});
    Feature f;
    for (int i = 0; i < 3; ++i)
        if (d[i] >= top - kFlatCosine * size) f.p[f.count++] = v[i];
    return f;
}

Vector3 Average(const Vector3* p, int count) {
    Vector3 sum(0);
    for (int i = 0; i < count; ++i) sum += p[i];
    return count > 0 ? sum / float(count) : sum;
}

Vector3 SegmentsMidpoint(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    // Closest points of two segments; their midpoint is the contact of two crossing edges.
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return (p1 + p2) * 0.5f;
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return (p1 + d1 * s + p2 + d2 * t) * 0.5f;
}

/// Clips `subject` (a segment or polygon) by the side planes of the convex polygon `clip`
/// seen along `normal`, and returns the mean of what is left (or of `clip` when nothing is).
Vector3 ClipMean(const Feature& subject, const Feature& clip, const Vector3& normal) {
    // Two buffers take turns as input and output, so no polygon is copied between planes.
    Polygon buffers[2];
    Polygon* poly = &buffers[0];
    Polygon* kept = &buffers[1];
    for (int i = 0; i < subject.count; ++i) poly->Add(subject.p[i]);
    const Vector3 centre = Average(clip.p, clip.count);
    for (int i = 0; i < clip.count && poly->count > 0; ++i) {
        const Vector3 a = clip.p[i], b = clip.p[(i + 1) % clip.count];
        Vector3 inward = glm::cross(normal, b - a);
        if (glm::dot(inward, centre - a) < 0) inward = -inward;
        kept->count = 0;
        const int n = poly->count;
        // Each corner's side of the plane is worked out once, not once per edge it ends.
        float side[16];
        for (int k = 0; k < n; ++k) side[k] = glm::dot(poly->p[k] - a, inward);
        // A segment is clipped as an open chain, a polygon as a closed one.
        const int edges = n == 2 ? 1 : n;
        for (int k = 0; k < edges; ++k) {
            const int next = k + 1 == n ? 0 : k + 1;
            const Vector3 p = poly->p[k], q = poly->p[next];
            const float dp = side[k], dq = side[next];
            if (dp >= 0) kept->Add(p);
            if ((dp >= 0) != (dq >= 0)) kept->Add(p + (q - p) * (dp / (dp - dq)));
            if (n == 2 && dq >= 0) kept->Add(q);
        }
        std::swap(poly, kept);
    }
    return poly->count == 0 ? centre : Average(poly->p, poly->count);
}

/// The overlap of two box faces whose edges run the same ways is a rectangle; its centre is
/// what clipping one face by the other averages to, found from two interval overlaps. Returns
/// false for faces turned against each other (or an overlap lost to rounding).
bool AlignedFacesCentre(const Feature& a, const Feature& b, Vector3& centre) {
    // Corners come as base ± u ± v (see ExtremeFeature), so the half edges are read back.
    const Vector3 ua = (a.p[0] - a.p[1]) * 0.5f, va = (a.p[0] - a.p[3]) * 0.5f;
    const Vector3 ub = (b.p[0] - b.p[1]) * 0.5f, vb = (b.p[0] - b.p[3]) * 0.5f;
    const bool same = glm::dot(ua, vb) == 0 && glm::dot(va, ub) == 0;
    const bool swapped = glm::dot(ua, ub) == 0 && glm::dot(va, vb) == 0;
    if (!same && !swapped) return false;
    const float lu = glm::length(ub), lv = glm::length(vb);
    if (lu == 0 || lv == 0) return false;
    const Vector3 du = ub / lu, dv = vb / lv;
    const Vector3 ca = (a.p[0] + a.p[2]) * 0.5f, cb = (b.p[0] + b.p[2]) * 0.5f;
    const Vector3 gap = ca - cb;
    // Half lengths of a's face along b's two edge directions.
    const float au = std::fabs(glm::dot(same ? ua : va, du)), av = std::fabs(glm::dot(same ? va : ua, dv));
    const float su = glm::dot(gap, du), sv = glm::dot(gap, dv);
    const float loU = std::max(su - au, -lu), hiU = std::min(su + au, lu);
    const float loV = std::max(sv - av, -lv), hiV = std::min(sv + av, lv);
    if (loU > hiU || loV > hiV) return false;
    centre = cb + du * ((loU + hiU) * 0.5f) + dv * ((loV + hiV) * 0.5f);
    return true;
}

/// Where a segment or face of the moving shape meets a face of the still one.
Vector3 FaceContact(const Feature& a, const Feature& b, const Vector3& normal) {
    Vector3 p;
    if (a.count == 4 && b.count == 4 && AlignedFacesCentre(a, b, p)) return p;
    return ClipMean(a, b, normal);
}

/// Contact point of the touching features of the moving shape (a) and the still one (b).
Vector3 ContactPoint(const Feature& a, const Feature& b, const Vector3& normal) {
    Vector3 p;
    if (a.count == 1)
        p = a.p[0];
    else if (b.count == 1)
        p = b.p[0];
    else if (a.count == 2 && b.count == 2)
        p = SegmentsMidpoint(a.p[0], a.p[1], b.p[0], b.p[1]);
    else if (b.count >= 3)
        p = FaceContact(a, b, normal);
    else
        p = ClipMean(b, a, normal);
    // Put the point on the still shape's surface.
    return p - normal * glm::dot(p - b.p[0], normal);
}

/// Keeps the part of a convex polygon with dot(normal, x) <= offset.
void ClipBelow(Polygon& poly, const Vector3& normal, float offset) {
    Polygon kept;
    for (int k = 0; k < poly.count; ++k) {
        const Vector3& p = poly.p[k];
        const Vector3& q = poly.p[(k + 1) % poly.count];
        const float dp = glm::dot(normal, p) - offset, dq = glm::dot(normal, q) - offset;
        if (dp <= 0) kept.Add(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) kept.Add(p + (q - p) * (dp / (dp - dq)));
    }
    poly = kept;
}

void ClipInside(Polygon& poly, const OrientedBox& box) {
    for (int i = 0; i < 3 && poly.count > 0; ++i) {
        const float c = glm::dot(box.axes[i], box.center);
        ClipBelow(poly, box.axes[i], c + box.halfExtents[i]);
        if (poly.count > 0) ClipBelow(poly, -box.axes[i], -c + box.halfExtents[i]);
    }
}

void ClipInside(Polygon& poly, const Triangle& t) {
    // A triangle is the slab of zero thickness around its plane, bounded by its edges.
    const Vector3 n = glm::cross(t.b - t.a, t.c - t.a);
    const Vector3 corners[3] = {t.a, t.b, t.c};
    ClipBelow(poly, n, glm::dot(n, t.a));
    if (poly.count > 0) ClipBelow(poly, -n, -glm::dot(n, t.a));
    for (int i = 0; i < 3 && poly.count > 0; ++i) {
        const Vector3 a = corners[i], b = corners[(i + 1) % 3];
        const Vector3 out = glm::cross(b - a, n);  // points away from the third corner
        ClipBelow(poly, out, glm::dot(out, a));
    }
}

int FaceCount(const OrientedBox&) {
    return 6;
}
int FaceCount(const Triangle&) {
    return 1;
}

Polygon Face(const OrientedBox& box, int index) {
    const int i = index / 2;
    const float side = index % 2 == 0 ? -1.0f : 1.0f;
    const Vector3 u = box.axes[(i + 1) % 3] * box.halfExtents[(i + 1) % 3];
    const Vector3 v = box.axes[(i + 2) % 3] * box.halfExtents[(i + 2) % 3];
    const Vector3 c = box.center + box.axes[i] * (side * box.halfExtents[i]);
    Polygon face;
    face.Add(c + u + v);
    face.Add(c - u + v);
    face.Add(c - u - v);
    face.Add(c + u - v);
    return face;
}

Polygon Face(const Triangle& t, int) {
    Polygon face;
    face.Add(t.a);
    face.Add(t.b);
    face.Add(t.c);
    return face;
}

bool Contains(const OrientedBox& box, const Vector3& p, float slack = 0) {
    const Vector3 d = p - box.center;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(glm::dot(d, box.axes[i])) > box.halfExtents[i] * (1 + slack) + slack) return false;
    return true;
}

bool Holds(const OrientedBox& box, const Vector3& p) {
    return Contains(box, p);
}
bool Holds(const Triangle&, const Vector3&) {
    return false;
}  // a flat shape holds no centre worth testing

int Corners(const OrientedBox& box, Vector3* out) {
    for (int k = 0; k < 8; ++k)
        out[k] = box.center + box.axes[0] * (k & 1 ? box.halfExtents.x : -box.halfExtents.x) +
                 box.axes[1] * (k & 2 ? box.halfExtents.y : -box.halfExtents.y) +
                 box.axes[2] * (k & 4 ? box.halfExtents.z : -box.halfExtents.z);
    return 8;
}

int Corners(const Triangle& t, Vector3* out) {
    out[0] = t.a;
    out[1] = t.b;
    out[2] = t.c;
    return 3;
}

Vector3 Centre(const OrientedBox& box) {
    return box.center;
}
Vector3 Centre(const Triangle& t) {
    return (t.a + t.b + t.c) / 3.0f;
}

// The planar forms of the point tests below make the same sums as the general ones with the
// products by zero left out, so they give the same answers.
float AlongAxis(const PlanarBox& box, const Vector3& d, int i) {
    return i < 2 ? d.x * box.axisX[i] + d.y * box.axisY[i] : d.z * box.zSign;
}

Vector3 ClosestPointOf(const OrientedBox& box, const Vector3& p) {
    return box.ClosestPoint(p);
}
Vector3 ClosestPointOf(const Triangle& t, const Vector3& p) {
    return t.ClosestPoint(p);
}

/// A point's offset from a planar box's centre along each of its axes: what both the test of
/// whether the box holds the point and the point's projection onto the box start from.
/// Written out axis by axis: these are the hottest lines of a cast that starts inside what it
/// meets.
struct Along {
    float a0, a1, a2;
    Along(const PlanarBox& box, const Vector3& p) {
        const float dx = p.x - box.center.x, dy = p.y - box.center.y, dz = p.z - box.center.z;
        a0 = dx * box.axisX[0] + dy * box.axisY[0];
        a1 = dx * box.axisX[1] + dy * box.axisY[1];
        a2 = dz * box.zSign;
    }
    bool Inside(const PlanarBox& box) const {
        const Vector3& h = box.halfExtents;
        return (int(!(std::fabs(a0) > h.x)) & int(!(std::fabs(a1) > h.y)) & int(!(std::fabs(a2) > h.z))) != 0;
    }
    bool Inside(const PlanarBox& box, float slack) const {
        const Vector3& h = box.halfExtents;
        return (int(!(std::fabs(a0) > h.x * (1 + slack) + slack)) & int(!(std::fabs(a1) > h.y * (1 + slack) + slack)) &
                int(!(std::fabs(a2) > h.z * (1 + slack) + slack))) != 0;
    }
    Vector3 Clamped(const PlanarBox& box) const {
        const Vector3& h = box.halfExtents;
        const float c0 = std::clamp(a0, -h.x, h.x), c1 = std::clamp(a1, -h.y, h.y),
                    c2 = std::clamp(a2, -h.z, h.z);
        return {box.center.x + box.axisX[0] * c0 + box.axisX[1] * c1,
                box.center.y + box.axisY[0] * c0 + box.axisY[1] * c1, box.center.z + box.zSign * c2};
    }
};

/// The quick search below for two planar boxes, each point's offsets worked out once for both
/// the test and the projection that follows it.
bool QuickPointInOverlap(const PlanarBox& box, const PlanarBox& target, Vector3& p) {
    Along onTarget(target, box.center);
    if (onTarget.Inside(target)) {
        p = box.center;
        return true;
    }
    Along onBox(box, target.center);
    if (onBox.Inside(box)) {
        p = target.center;
        return true;
    }
    p = onTarget.Clamped(target);
    for (int round = 0; round < 3; ++round) {
        onBox = Along(box, p);
        if (onBox.Inside(box, 1e-6f)) return true;
        if (round == 2) break;
        onTarget = Along(target, onBox.Clamped(box));
        p = onTarget.Clamped(target);
    }
    return false;
}

const OrientedBox& General(const OrientedBox& box) {
    return box;
}
const Triangle& General(const Triangle& t) {
    return t;
}
OrientedBox General(const PlanarBox& box) {
    return box.ToOrientedBox();
}

/// A point in both shapes when one shape's centre lies in the other, or a few alternating
/// projections land in both (at once for boxes with the same axes): the usual cases.
template <class Box, class Target>
bool QuickPointInOverlap(const Box& box, const Target& target, Vector3& p) {
    p = box.center;
    if (Holds(target, p)) return true;
    p = Centre(target);
    if (Contains(box, p)) return true;
    p = box.center;
    for (int round = 0; round < 3; ++round) {
        p = ClosestPointOf(target, p);
        if (Contains(box, p, 1e-6f)) return true;
        p = ClosestPointOf(box, p);
    }
    return false;
}

/// Adds up the corners of either shape inside the other: they are in the common part, and so
/// is their mean.
template <class Box, class Target>
void GatherCorners(const Box& box, const Target& target, Vector3& sum, int& count) {
    Vector3 corners[8];
    auto gather = [&](const Vector3& corner, bool inside) {
        if (!inside) return;
        sum += corner;
        ++count;
    };
    for (int k = 0, n = Corners(target, corners); k < n; ++k) gather(corners[k], Contains(box, corners[k]));
    for (int k = 0, n = Corners(box, corners); k < n; ++k) gather(corners[k], Holds(target, corners[k]));
}

/// A planar box's eight corners are four places in the plane at two heights: corner k stands
/// at place k & 3 and height k >> 2, as Corners numbers them.
struct PlanarCorners {
    float x[4], y[4], z[2];
    explicit PlanarCorners(const PlanarBox& box) {
        const Vector3& h = box.halfExtents;
        for (int q = 0; q < 4; ++q) {
            const float s0 = q & 1 ? h.x : -h.x, s1 = q & 2 ? h.y : -h.y;
            x[q] = box.center.x + box.axisX[0] * s0 + box.axisX[1] * s1;
            y[q] = box.center.y + box.axisY[0] * s0 + box.axisY[1] * s1;
        }
        z[0] = box.center.z + box.zSign * -h.z;
        z[1] = box.center.z + box.zSign * h.z;
    }
    /// Bit k set for each corner k inside `box`: a place's test in the plane and a height's
    /// test along z are each made once, and give the same answers as Contains.
    unsigned InsideOf(const PlanarBox& box) const {
        const Vector3& h = box.halfExtents;
        unsigned places = 0, heights = 0;
        for (int q = 0; q < 4; ++q) {
            const float dx = x[q] - box.center.x, dy = y[q] - box.center.y;
            const bool in = (int(!(std::fabs(dx * box.axisX[0] + dy * box.axisY[0]) > h.x)) &
                             int(!(std::fabs(dx * box.axisX[1] + dy * box.axisY[1]) > h.y))) != 0;
            places |= unsigned(in) << q;
        }
        for (int l = 0; l < 2; ++l)
            heights |= unsigned(!(std::fabs((z[l] - box.center.z) * box.zSign) > h.z)) << l;
        return (heights & 1 ? places : 0) | (heights & 2 ? places << 4 : 0);
    }
    void AddTo(unsigned inside, Vector3& sum, int& count) const {
        // Adding zero for a corner outside leaves the sum as it was, without a branch.
        for (int k = 0; k < 8; ++k) {
            const bool in = inside >> k & 1;
            sum += Vector3(in ? x[k & 3] : 0.0f, in ? y[k & 3] : 0.0f, in ? z[k >> 2] : 0.0f);
            count += int(in);
        }
    }
};

void GatherCorners(const PlanarBox& box, const PlanarBox& target, Vector3& sum, int& count) {
    const PlanarCorners ofTarget(target), ofBox(box);
    ofTarget.AddTo(ofTarget.InsideOf(box), sum, count);
    ofBox.AddTo(ofBox.InsideOf(target), sum, count);
}

/// A point in both shapes otherwise: the mean of the corners inside the other shape, or else
/// of the corners of their common part, gathered by clipping each shape's faces by the other
/// shape. The common part is convex and its boundary lies on those clipped faces, so the mean
/// lies inside it. Out of line: it is the rare and long way,
/// and inlined it would crowd the registers of the common ways.
template <class Box, class Target>
[[gnu::noinline]] Vector3 GatheredPointInOverlap(const Box& box, const Target& target) {
    Vector3 sum(0);
    int count = 0;
    GatherCorners(box, target, sum, count);
    if (count > 0) return sum / float(count);
    const auto& generalBox = General(box);
    const auto& generalTarget = General(target);
    for (int f = 0; f < FaceCount(generalBox); ++f) {
        Polygon face = Face(generalBox, f);
        ClipInside(face, generalTarget);
        for (int k = 0; k < face.count; ++k) sum += face.p[k];
        count += face.count;
    }
    for (int f = 0; f < FaceCount(generalTarget); ++f) {
        Polygon face = Face(generalTarget, f);
        ClipInside(face, generalBox);
        for (int k = 0; k < face.count; ++k) sum += face.p[k];
        count += face.count;
    }
    // Rounding can leave nothing of a contact that is only touching; its nearest point will do.
    return count > 0 ? sum / float(count) : generalTarget.ClosestPoint(box.center);
}

template <class Box, class Target>
[[gnu::always_inline]] inline Vector3 PointInOverlap(const Box& box, const Target& target) {
    Vector3 p;
    if (QuickPointInOverlap(box, target, p)) return p;
    return GatheredPointInOverlap(box, target);
}

/// Where the moving shape, moved by `shift` to the first touch, meets the still one.
template <class Box, class Target>
Vector3 TouchPoint(const Box& moving, const Vector3& shift, const Target& target, const Vector3& normal) {
    OrientedBox moved = General(moving);
    moved.center += shift;
    return ContactPoint(ExtremeFeature(moved, -normal), ExtremeFeature(General(target), normal), normal);
}

/// Two world-aligned boxes touch across a face axis, and their touching faces overlap in a
/// rectangle whose centre is the contact: the point the faces' clipping finds, worked out from
/// the boxes' spans on the other two axes. False where a face is flat or the rectangle is lost
/// to rounding, which the clipping decides.
bool AlignedTouchPoint(const PlanarBox& moving, const Vector3& shift, const PlanarBox& target,
                       const Vector3& normal, Vector3& point) {
    const int k = normal.x != 0 ? 0 : normal.y != 0 ? 1 : 2;
    const Vector3 moved = moving.center + shift;
    const Vector3& ha = moving.halfExtents;
    const Vector3& hb = target.halfExtents;
    for (int u = 0; u < 3; ++u) {
        if (u == k) continue;
        if (ha[u] == 0 || hb[u] == 0) return false;
        const float lo = std::max(moved[u] - ha[u], target.center[u] - hb[u]);
        const float hi = std::min(moved[u] + ha[u], target.center[u] + hb[u]);
        if (lo > hi) return false;
        point[u] = (lo + hi) * 0.5f;
    }
    // On the still box's face that looks back at the moving one.
    point[k] = target.center[k] + normal[k] * hb[k];
    return true;
}

/// Where an upright segment (a planar box's edge along z) meets an upright face (a planar
/// box's side) that it touches across an in-plane normal: what clipping the segment by the
/// face's sides keeps, found without the clipping. The face's upright sides keep all of the
/// segment or none of it; its level sides bound the segment's height. False for any other
/// pair of features, or a face without height, which the clipping decides.
bool UprightSegmentInFace(const Feature& segment, const Feature& face, const Vector3& normal, Vector3& mean) {
    const Vector3& s0 = segment.p[0];
    const Vector3& s1 = segment.p[1];
    if (normal.z != 0 || segment.count != 2 || face.count != 4 || s0.x != s1.x || s0.y != s1.y) return false;
    const Vector3 centre = Average(face.p, 4);
    float lo = std::min(s0.z, s1.z), hi = std::max(s0.z, s1.z);
    bool outside = false;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = face.p[i];
        const Vector3 edge = face.p[(i + 1) % 4] - a;
        if (edge.x == 0 && edge.y == 0) {
            Vector3 inward = glm::cross(normal, edge);
            if (glm::dot(inward, centre - a) < 0) inward = -inward;
            outside = outside || glm::dot(s0 - a, inward) < 0;
        } else if (edge.z == 0 && centre.z != a.z) {
            if (centre.z > a.z)
                lo = std::max(lo, a.z);
            else
                hi = std::min(hi, a.z);
        } else {
            return false;
        }
    }
    // Nothing kept: the clipping answers with the face's centre.
    mean = outside || lo > hi ? centre : Vector3(s0.x, s0.y, (lo + hi) * 0.5f);
    return true;
}

/// ContactPoint for the features of two planar boxes.
Vector3 PlanarContactPoint(const Feature& a, const Feature& b, const Vector3& normal) {
    Vector3 p;
    const bool upright = a.count == 2 ? UprightSegmentInFace(a, b, normal, p)
                                      : b.count == 2 && UprightSegmentInFace(b, a, normal, p);
    if (!upright) return ContactPoint(a, b, normal);
    return p - normal * glm::dot(p - b.p[0], normal);
}

[[gnu::always_inline]] inline Vector3 TouchPoint(const PlanarBox& moving, const Vector3& shift,
                                                 const PlanarBox& target, const Vector3& normal) {
    Vector3 point;
    if (moving.worldAligned && target.worldAligned && AlignedTouchPoint(moving, shift, target, normal, point))
        return point;
    OrientedBox moved = moving.ToOrientedBox();
    moved.center += shift;
    return PlanarContactPoint(ExtremeFeature(moved, -normal), ExtremeFeature(target.ToOrientedBox(), normal),
                              normal);
}

// The planar sweep's steps are forced inline (TestPlanarAxes, SettleSweep, PointOfContact,
// PointInOverlap, the planar TouchPoint): each serves both the whole sweep and its halves for a
// first-hit cast, and called from two places the compiler would leave them out of line, which
// costs the scene's box casts a tenth of their time.

/// The meeting of a sweep whose axes have been tested: none, an overlap at the start, or the
/// first touch with its normal, all but the contact point.
[[gnu::always_inline]] inline bool SettleSweep(const AxisSweep& s, const Vector3& dir, float maxDistance,
                                               SweepContact& contact) {
    if (s.separated || s.exit < 0 || s.enter > maxDistance) return false;
    if (s.enter <= 0) {
        contact.distance = 0;
        contact.normal = -dir;
        return true;
    }
    contact.distance = s.enter;
    contact.normal = glm::normalize(s.normal);
    return true;
}

/// The contact point of a settled sweep: a point inside the overlap at the start, or where
/// the moving shape first touches.
template <class Box, class Target>
[[gnu::always_inline]] inline Vector3 PointOfContact(const Box& moving, const Vector3& dir,
                                                     const Target& target, const SweepContact& contact) {
    if (contact.distance <= 0) return PointInOverlap(moving, target);
    return TouchPoint(moving, dir * contact.distance, target, contact.normal);
}

template <class Box, class Target>
bool ReportSweep(const AxisSweep& s, const Box& moving, const Vector3& dir, float maxDistance,
                 const Target& target, ShapeHit& hit) {
    SweepContact contact;
    if (!SettleSweep(s, dir, maxDistance, contact)) return false;
    hit.distance = contact.distance;
    hit.normal = contact.normal;
    hit.point = PointOfContact(moving, dir, target, contact);
    return true;
}

template <class Target>
bool Sweep(const OrientedBox& moving, const Vector3& dir, float maxDistance, const Target& target,
           ShapeHit& hit) {
    if (!(maxDistance >= 0)) return false;
    AxisSweep s;
    TestAllAxes(s, moving, target, dir);
    return ReportSweep(s, moving, dir, maxDistance, target, hit);
}

/// The axis tests of two planar boxes: the general box-box test's sums (its world-aligned
/// form when both boxes are) without the products by zero, the third axis of the still box
/// (the moving box's, reversed at most, which never wins) or the edge axes (each parallel to
/// a face axis). False when the gap or direction is not finite, where the dropped products
/// would not have been zero.
[[gnu::always_inline]] inline bool TestPlanarAxes(AxisSweep& s, const PlanarBox& a, const PlanarBox& b,
                                                  const Vector3& dir) {
    const Vector3 g = b.center - a.center;
    if (!IsFinite(g) || !IsFinite(dir)) return false;
    const Vector3& ha = a.halfExtents;
    const Vector3& hb = b.halfExtents;
    if (a.worldAligned && b.worldAligned) {
        for (int i = 0; i < 3; ++i) s.TestGap(g[i], ha[i] + hb[i], dir[i], i, 1);
    } else {
        float R[2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) R[i][j] = a.axisX[i] * b.axisX[j] + a.axisY[i] * b.axisY[j];
        const float t[3] = {AlongAxis(a, g, 0), AlongAxis(a, g, 1), AlongAxis(a, g, 2)};
        const float v[3] = {AlongAxis(a, dir, 0), AlongAxis(a, dir, 1), AlongAxis(a, dir, 2)};
        for (int i = 0; i < 2; ++i) {
            const float rb = hb[0] * std::fabs(R[i][0]) + hb[1] * std::fabs(R[i][1]);
            s.TestGap(t[i], ha[i] + rb, v[i], i, 1);
        }
        s.TestGap(t[2], ha[2] + hb[2], v[2], 2, 1);
        for (int j = 0; j < 2; ++j) {
            const float ra = ha[0] * std::fabs(R[0][j]) + ha[1] * std::fabs(R[1][j]);
            const float gap = t[0] * R[0][j] + t[1] * R[1][j];
            const float speed = v[0] * R[0][j] + v[1] * R[1][j];
            s.TestGap(gap, ra + hb[j], speed, 3 + j, 1);
        }
    }
    if (s.winner >= 0) s.normal = (s.winner < 3 ? a.axis(s.winner) : b.axis(s.winner - 3)) * s.winnerSign;
    return true;
}

template <class Target>
bool StaticOverlap(const OrientedBox& a, const Target& b) {
    AxisSweep s;
    TestAllAxes(s, a, b, Vector3(0));
    return !s.separated;
}

}  // namespace

bool RayBox(const Ray& ray, float maxDistance, const OrientedBox& box, ShapeHit& hit) {
    const Vector3 local = ray.origin - box.center;
    float enter = -kInfinity, exit = kInfinity;
    Vector3 normal = -ray.direction;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(local, box.axes[i]);
        const float d = glm::dot(ray.direction, box.axes[i]);
        const float h = box.halfExtents[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < -h || o > h) return false;
            continue;
        }
        float t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            normal = d > 0 ? -box.axes[i] : box.axes[i];
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (exit < 0 || enter > maxDistance) return false;
    if (enter <= 0) {
        hit.distance = 0;
        hit.point = ray.origin;
        hit.normal = -ray.direction;
        return true;
    }
    hit.distance = enter;
    hit.point = ray.GetPoint(enter);
    hit.normal = normal;
    return true;
}

bool RayTriangle(const Ray& ray, float maxDistance, const Triangle& t, ShapeHit& hit) {
    const Vector3 e1 = t.b - t.a, e2 = t.c - t.a;
    const Vector3 p = glm::cross(ray.direction, e2);
    const float det = glm::dot(e1, p);
    // Scale-aware parallel test: |det| is |e1||e2||dir| times a sine.
    if (std::fabs(det) <= 1e-9f * glm::length(e1) * glm::length(e2)) return false;
    const float inv = 1.0f / det;
    const Vector3 s = ray.origin - t.a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(ray.direction, q) * inv;
    if (v < 0 || u + v > 1) return false;
    const float distance = glm::dot(e2, q) * inv;
    if (distance < 0 || distance > maxDistance) return false;
    Vector3 n = glm::normalize(glm::cross(e1, e2));
    if (glm::dot(n, ray.direction) > 0) n = -n;
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = n;
    return true;
}

bool SweepBox(const OrientedBox& moving, const Vector3& direction, float maxDistance,
              const OrientedBox& target, ShapeHit& hit) {
    return Sweep(moving, direction, maxDistance, target, hit);
}

bool SweepBox(const OrientedBox& moving, const Vector3& direction, float maxDistance, const Triangle& target,
              ShapeHit& hit) {
    return Sweep(moving, direction, maxDistance, target, hit);
}

bool SweepBox(const PlanarBox& moving, const Vector3& direction, float maxDistance, const PlanarBox& target,
              ShapeHit& hit) {
    if (!(maxDistance >= 0)) return false;
    AxisSweep s;
    if (!TestPlanarAxes(s, moving, target, direction))
        return SweepBox(moving.ToOrientedBox(), direction, maxDistance, target.ToOrientedBox(), hit);
    return ReportSweep(s, moving, direction, maxDistance, target, hit);
}

bool SweepBoxContact(const OrientedBox& moving, const Vector3& direction, float maxDistance,
                     const OrientedBox& target, SweepContact& contact) {
    if (!(maxDistance >= 0)) return false;
    AxisSweep s;
    TestAllAxes(s, moving, target, direction);
    contact.general = true;
    return SettleSweep(s, direction, maxDistance, contact);
}

bool SweepBoxContact(const PlanarBox& moving, const Vector3& direction, float maxDistance,
                     const PlanarBox& target, SweepContact& contact) {
    if (!(maxDistance >= 0)) return false;
    AxisSweep s;
    if (!TestPlanarAxes(s, moving, target, direction))
        return SweepBoxContact(moving.ToOrientedBox(), direction, maxDistance, target.ToOrientedBox(),
                               contact);
    contact.general = false;
    return SettleSweep(s, direction, maxDistance, contact);
}

Vector3 SweepBoxPoint(const OrientedBox& moving, const Vector3& direction, const OrientedBox& target,
                      const SweepContact& contact) {
    return PointOfContact(moving, direction, target, contact);
}

Vector3 SweepBoxPoint(const PlanarBox& moving, const Vector3& direction, const PlanarBox& target,
                      const SweepContact& contact) {
    // A pair the planar test could not take was swept in the general form; so is its point.
    if (contact.general)
        return PointOfContact(moving.ToOrientedBox(), direction, target.ToOrientedBox(), contact);
    return PointOfContact(moving, direction, target, contact);
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    return StaticOverlap(a, b);
}
bool Overlaps(const OrientedBox& a, const Triangle& b) {
    return StaticOverlap(a, b);
}

}  // namespace spool::physics
