/*
 * Implements the ray, box and colour operations that are too long for the header. Boxes are stored
 * as centre and half size, so the box tests first derive the two corners and then compare axis by
 * axis.
 */
#include "platform/math/Geometry.h"

#include <limits>

namespace spool {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = glm::dot(ray.direction, normal);
    // For the plane y = 0 and a ray from (0, 5, 0) pointing down, dist is -5 and along is -1, so
    // enter is 5.
    float dist = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-7f) {
        enter = 0;
        return false;
    }
    enter = dist / along;
    return enter > 0;
}

void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

// The old box always stays included; a default Bounds is a point at the origin, so growing one
// keeps the origin inside.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Starting tmin at 0 rejects boxes behind the ray and yields 0 for a start inside.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    Vector3 lo = min(), hi = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to this pair of faces: no division, the origin just has to lie between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
    t = math::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace spool
