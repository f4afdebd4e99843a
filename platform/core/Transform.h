#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace spool {

enum class Space { Self, World };

/// The pose of an object. The hierarchy itself lives in GameObject (parents own children);
/// Transform offers the usual view of it. World matrices are cached and recomputed lazily.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    /// Local Euler angles in degrees, read back in [0, 360).
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    /// Product of the local scales up the hierarchy (exact without skew).
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 right() const { return rotation() * math::kRight; }
    Vector3 up() const { return rotation() * math::kUp; }
    Vector3 forward() const { return rotation() * math::kForward; }

    const Matrix4x4& localToWorldMatrix() const;
    /// A number that changes whenever the world matrix may have changed (for caches of world
    /// shapes); every new number is also counted by WorldChanges.
    std::uint64_t worldVersion() const { return version_; }
    /// The inverse of localToWorldMatrix, kept until the transform changes.
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const { return math::MultiplyPoint(localToWorldMatrix(), p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    /// Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& v) const { return math::MultiplyVector(localToWorldMatrix(), v); }
    Vector3 InverseTransformVector(const Vector3& v) const;

    /// Turns by Euler angles: in own space the rotation is applied on the right of the local
    /// rotation, in world space on the left of the world rotation.
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta, Space space = Space::Self);
    void LookAt(const Vector3& target, const Vector3& up = math::kUp);

    Transform* parent() const;
    Transform* root() const;
    /// Moves the object under `newParent` (nullptr: to the scene's roots). With keepWorldPose the
    /// world pose is kept and the local pose recomputed; otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// A descendant by name or '/'-separated path of names, or nullptr.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    /// '/'-separated names from the root down to this object.
    std::string Path() const;

private:
    friend class GameObject;
    void MarkDirty();

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4x4 world_{1.0f};
    mutable bool worldDirty_ = true;
    std::uint64_t version_ = NextVersion();
    mutable Matrix4x4 inverse_{1.0f};
    mutable std::uint64_t inverseVersion_ = 0;
    static std::uint64_t NextVersion();
};

}  // namespace spool
