#pragma once
// The deformers' formulas written out plainly, one vertex at a time with the library's sin and
// cos, in float or double. The fast path (DeformChain) is checked and measured against it.
#include <cmath>
#include <vector>

#include "mesh-deformation/DeformStep.h"

namespace spool {

/// Straightforward evaluation of deformation steps in scalar type T (float or double).
template <class T>
class ReferenceDeformation {
public:
    using Vec3 = glm::vec<3, T>;
    using Vec4 = glm::vec<4, T>;
    using Mat4 = glm::mat<4, 4, T>;

    /// A bend of an axis-frame point.
    static Vec3 Bend(const BendSettings& s, Vec3 a) {
        const T pi = T(3.14159265358979323846);
        const T top = s.top, bottom = s.bottom;
        const T angle = T(s.angle) * T(s.factor);
        const T k = angle * pi / T(180) / (top - bottom);
        const T r = T(1) / k;
        Vec3 out = a;
        if (s.mode == BoundsMode::Unlimited) {
            const T theta = pi - a.y * k;
            out.x = r + r * std::cos(theta) - a.x * std::cos(theta);
            out.y = r * std::sin(theta) - a.x * std::sin(theta);
            return out;
        }
        const T clamped = a.y < bottom ? bottom : (a.y > top ? top : a.y);
        const T theta = pi - angle * pi / T(180) * (clamped - bottom) / (top - bottom);
        out.x = r + r * std::cos(theta) - a.x * std::cos(theta);
        out.y = r * std::sin(theta) - a.x * std::sin(theta);
        if (a.y > top) {
            out.x += (a.y - top) * std::sin(theta);
            out.y -= (a.y - top) * std::cos(theta);
        }
        if (a.y < bottom) {
            out.x += (a.y - bottom) * std::sin(theta);
            out.y -= (a.y - bottom) * std::cos(theta);
        }
        out.y += bottom;
        return out;
    }

    /// A twist of an axis-frame point.
    static Vec3 Twist(const TwistSettings& s, Vec3 a) {
        const T pi = T(3.14159265358979323846);
        const T top = s.top, bottom = s.bottom;
        const T start = T(s.startAngle) * T(s.factor) + T(s.offset);
        const T end = T(s.endAngle) * T(s.factor) + T(s.offset);
        T t;
        if (s.mode == BoundsMode::Unlimited) {
            t = (a.z - bottom) / std::abs(top - bottom);
        } else {
            const T clamped = a.z < bottom ? bottom : (a.z > top ? top : a.z);
            if (s.smooth) {
                T u = (clamped - bottom) / (top - bottom);
                u = u < T(0) ? T(0) : (u > T(1) ? T(1) : u);
                t = u * u * (T(3) - T(2) * u);
            } else {
                t = (clamped - bottom) / std::abs(top - bottom);
            }
        }
        const T psi = (start + (end - start) * t) * pi / T(180);
        return {a.x * std::cos(psi) + a.y * std::sin(psi), -a.x * std::sin(psi) + a.y * std::cos(psi), a.z};
    }

    /// The sampled curve's value at time t, with the wrap modes.
    static T CurveValue(const CurveDisplaceSettings& s, T t) {
        const auto& c = s.samples;
        if (t < T(0)) {
            if (s.preWrap == WrapMode::Loop) {
                t = T(1) - std::fmod(std::abs(t), T(1));
            } else if (s.preWrap == WrapMode::PingPong) {
                const T f = T(2) - std::fmod(std::abs(t), T(2));
                t = T(1) - std::abs(f - T(1));
            } else {
                return c[0];
            }
        } else if (t > T(1)) {
            if (s.postWrap == WrapMode::Loop) {
                t = std::fmod(t, T(1));
            } else if (s.postWrap == WrapMode::PingPong) {
                const T f = std::fmod(t, T(2));
                t = T(1) - std::abs(f - T(1));
            } else {
                return c[31];
            }
        }
        const T f = T(31) * t;
        const int i = static_cast<int>(f);
        const int j = i + 1 < 32 ? i + 1 : 31;
        return T(c[i]) + (T(c[j]) - T(c[i])) * (f - T(i));
    }

    /// A curve displacement of an axis-frame point.
    static Vec3 CurveDisplace(const CurveDisplaceSettings& s, Vec3 a) {
        return {a.x, a.y + T(s.factor) * CurveValue(s, a.z + T(s.offset)), a.z};
    }

    /// One step on a mesh-space point: into the axis frame, the formula, and back.
    static Vec3 Apply(const DeformStep& step, const Vec3& p) {
        if (step.DoesNothing()) return p;
        const Vec4 a = Mat4(step.meshToAxis) * Vec4(p, T(1));
        Vec3 changed(a);
        switch (step.kind) {
            case DeformKind::Bend:
                changed = Bend(step.bend, changed);
                break;
            case DeformKind::Twist:
                changed = Twist(step.twist, changed);
                break;
            case DeformKind::CurveDisplace:
                changed = CurveDisplace(step.curve, changed);
                break;
        }
        return Vec3(Mat4(step.axisToMesh) * Vec4(changed, a.w));
    }

    /// Every step in order on every source position.
    static void Run(const std::vector<DeformStep>& steps, const std::vector<Vector3>& source,
                    std::vector<Vector3>& out) {
        out.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            Vec3 p(source[i]);
            for (const DeformStep& step : steps) p = Apply(step, p);
            out[i] = Vector3(p);
        }
    }
};

}  // namespace spool
