#pragma once
// Vectors, quaternions and matrices of the engine layer, on glm.
//
// World space is left-handed: x right, y up, z away from the viewer. Rotation matrices and
// quaternions are the standard ones; Euler angles (degrees) compose as R = Ry * Rx * Rz, so z is
// applied first, then x, then y.
#define GLM_FORCE_XYZW_ONLY
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace spool {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Matrix3x3 = glm::mat3;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Smallest positive float, as the game's approximate comparisons use it.
inline constexpr float kEpsilon = 1.401298464e-45f;

inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kLeft{-1, 0, 0};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kDown{0, -1, 0};
inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kBack{0, 0, -1};
inline constexpr Vector3 kZero{0, 0, 0};
inline constexpr Vector3 kOne{1, 1, 1};

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

/// Rotation of `degrees` about `axis` (any length but zero).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation of Euler angles in degrees: z first, then x, then y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles of a rotation in degrees, canonical: x in [0,90] or [270,360), y and z in
/// [0,360). At gimbal lock (x = 90 or 270) z reads 0 and the whole turn shows in y.
Vector3 EulerAngles(const Quaternion& q);
/// Wraps an angle in degrees into [0, 360).
float Repeat360(float degrees);

/// Rotation that turns +z to `forward` with +y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
/// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Spherical interpolation, t clamped to [0,1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

/// Unsigned angle in degrees between two vectors, 0 when either is (near) zero.
float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees from `from` to `to`, negative when the turn is clockwise about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// Unsigned angle in degrees between two 2D vectors.
float Angle(const Vector2& from, const Vector2& to);
/// Signed angle in degrees from `from` to `to`, positive counter-clockwise.
float SignedAngle(const Vector2& from, const Vector2& to);

/// The vector scaled to length 1, or zero when it is (near) zero.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
/// Projection of v on the plane with normal n.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
/// a ≈ b when |b − a| < max(1e-6 · max(|a|, |b|), 8 · ε).
bool Approximately(float a, float b);
/// Position of `t` between `a` and `b`, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);

/// Translation · rotation · scale.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return Vector3(m * Vector4(v, 0.0f)); }

}  // namespace math
}  // namespace spool
