/*
 * Implements the rotation, angle, vector and scalar helpers on glm, taking and returning angles in
 * degrees and converting to radians only around the trigonometric calls. Degenerate input is
 * mostly caught up front: Normalized turns very short vectors into exact zero, and the rotation
 * builders test for that and return the identity.
 */
#include "platform/math/Math.h"

namespace spool::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (n == kZero) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative angle plus 360 rounds to 360 in float.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& q) {
    // m[c][r] is row r, column c of R = Ry · Rx · Rz:
    //   m12 = −sin x, m02 = sin y cos x, m22 = cos y cos x, m10 = cos x sin z, m11 = cos x cos z.
    Matrix3x3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would give NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    // Within about 0.08 degrees of straight up or down, cos x is so small that the atan2 arguments
    // below would be mostly rounding noise.
    if (std::fabs(sx) > 0.999999f) {
        x = sx > 0 ? 90.0f : -90.0f;
        z = 0.0f;
        // With z = 0, R = Ry · Rx and its first column is (cos y, 0, −sin y).
        y = std::atan2(-m[0][2], m[0][0]) * kRad2Deg;
    } else {
        x = std::asin(sx) * kRad2Deg;
        y = std::atan2(m[2][0], m[2][2]) * kRad2Deg;
        z = std::atan2(m[0][1], m[1][1]) * kRad2Deg;
    }
    return {Repeat360(x), Repeat360(y), Repeat360(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == kZero) return Identity();
    Vector3 r = Normalized(glm::cross(up, f));
    // `up` is parallel to `forward` or zero, so another reference is needed: world up, or world
    // right when `forward` itself is nearly vertical.
    if (r == kZero) r = Normalized(glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f));
    Vector3 u = glm::cross(f, r);
    Matrix3x3 m(r, u, f);  // columns: the rotated x, y and z axes
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == kZero || b == kZero) return Identity();
    return glm::rotation(a, b);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value of the dot product.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Near 1 acos magnifies rounding, so rotations less than about 0.16 degrees apart read as
    // equal.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Only the sign of this product counts, so `axis` need not have length 1; a zero product
    // leaves the angle positive.
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float Angle(const Vector2& from, const Vector2& to) {
    return Angle(Vector3(from, 0), Vector3(to, 0));
}

float SignedAngle(const Vector2& from, const Vector2& to) {
    float a = Angle(from, to);
    return from.x * to.y - from.y * to.x < 0 ? -a : a;
}

Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : kZero;
}

Vector2 Normalized(const Vector2& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector2(0);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float nn = glm::dot(n, n);
    if (nn < 1e-15f) return v;
    // Dividing by the squared length lets `n` have a length other than 1.
    return v - n * (glm::dot(v, n) / nn);
}

bool Approximately(float a, float b) {
    // The comparison is strict, so without the epsilon term 0 would not be approximately equal to
    // 0.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

float InverseLerp(float a, float b, float t) {
    if (a == b) return 0.0f;
    return Clamp01((t - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 3 to 10 in steps of 4 gives 7, then 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    // Floor makes negative input wrap upwards: t = -1 with length 3 gives 2. The clamp catches
    // rounding; `length` must be positive.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 5 lies on the way back and gives 3 - |5 - 3| = 1.
    return length - std::fabs(t - length);
}

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = glm::mat4_cast(rotation);
    // Scaling the columns of the rotation applies the scale before the rotation, along the
    // object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

}  // namespace spool::math
