#pragma once
// Rays, planes, axis-aligned bounds and colours.
#include "platform/math/Math.h"

namespace spool {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(math::Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// The plane of points p with dot(normal, p) + distance = 0; `normal` has length 1.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    Plane(const Vector3& n, const Vector3& point)
        : normal(math::Normalized(n)), distance(-glm::dot(math::Normalized(n), point)) {}
    float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0; }
    Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
    /// Distance along the ray to the plane; false (enter = 0) when parallel, false with a
    /// negative enter when the plane lies behind the ray.
    bool Raycast(const Ray& ray, float& enter) const;
};

/// An axis-aligned box given by its centre and half size.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& lo, const Vector3& hi);
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& b) const;
    /// Distance along the ray to the box, 0 when the ray starts inside.
    bool IntersectRay(const Ray& ray, float& distance) const;
    Vector3 ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }
    bool operator==(const Bounds&) const = default;
};

/// A linear RGBA colour with components in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& x, const Color& y, float t);
    Vector4 ToVector() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace spool
