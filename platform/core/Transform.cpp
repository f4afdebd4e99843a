/*
 * Keeps each object's local pose and derives its world pose on demand. A changed local value calls
 * MarkDirty, which flags the subtree and renews versions; the next read of localToWorldMatrix
 * rebuilds what is dirty, and worldToLocalMatrix compares versions to know when to invert again.
 * World setters convert into the parent's space and end in the local setters, so marking happens
 * there. The hierarchy is not stored here: parent, children and sibling order are read from the
 * GameObjects.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldChanges.h"

namespace spool {

std::uint64_t Transform::NextVersion() {
    // Every new version is a world change, so one counter serves both.
    return WorldChanges::Note();
}

void Transform::MarkDirty() {
    // Below a dirty transform every transform is dirty, so a dirty one ends the walk. A cache
    // made from this transform saw it clean, so the version bumped here already differs.
    if (worldDirty_) return;
    worldDirty_ = true;
    version_ = NextVersion();
    for (auto& ch : gameObject()->children_) ch->transform()->MarkDirty();
}

// Scripts set poses every frame whether or not they moved (a camera easing towards where it
// already is); a write of the same value, bit for bit, leaves every world pose as it was, so it
// marks nothing and moves no count, and the caches of world shapes stay valid.
namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares bytes, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
    // counts as equal.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(const Vector3& p) {
    if (SameBits(localPosition_, p)) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized before the comparison because the stored rotation is normalized too; comparing
    // the raw input could report a change where there is none.
    const Quaternion normalized = glm::normalize(q);
    if (SameBits(localRotation_, normalized)) return;
    localRotation_ = normalized;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (SameBits(localScale_, s)) return;
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = math::TRS(localPosition_, localRotation_, localScale_);
        Transform* p = parent();
        // Asking the parent first cleans the ancestors as well, so no clean transform is left
        // below a dirty one. The early return in MarkDirty relies on that.
        world_ = p ? p->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();
    // Rebuilding the world matrix leaves version_ alone, so the versions differ only if the pose
    // was marked since the last inversion.
    if (inverseVersion_ != version_) {
        inverse_ = glm::inverse(world);
        inverseVersion_ = version_;
    }
    return inverse_;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    // Multiplies the local rotations up the chain, ancestors on the left. Working from quaternions
    // instead of the world matrix keeps scale out of the result.
    Quaternion q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

// Multiplies scales axis by axis and ignores rotations between levels: a local scale of 3 under a
// parent of 2 gives 6.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    Transform* par = parent();
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return math::MultiplyPoint(worldToLocalMatrix(), p);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return math::MultiplyVector(worldToLocalMatrix(), v);
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion r = math::Euler(eulers);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion r = math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = math::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: with the pivot at (1,0,0), a position of (3,0,0) and 180
    // degrees about y, the offset (2,0,0) becomes (-2,0,0) and the position (-1,0,0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, up));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent_;
    return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) return;  // a parent cannot move below itself
    // The world pose must be read before Reparent, since afterwards the same calls would go
    // through the new parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    gameObject()->Reparent(newParent ? newParent->gameObject() : nullptr);
    MarkDirty();
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes a
        // local 3. An axis where the parent's scale is 0 keeps the world value, avoiding a
        // division by zero.
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        Vector3 local = scale;
        for (int i = 0; i < 3; ++i)
            if (ps[i] != 0) local[i] = scale[i] / ps[i];
        SetLocalScale(local);
    }
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // Each pass takes one name off the path: "a/b" looks for child "a", then for "b" below it. The
    // first child with a matching name is taken without backtracking; a missing name or an empty
    // path gives nullptr.
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : t->gameObject()->children_)
            if (ch->name == head) {
                next = ch->transform();
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    const auto& list = gameObject()->Siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = gameObject()->Siblings();
    int from = GetSiblingIndex();
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C, D
    // gives B, C, A, D. In that list 9 is clamped to 3, which appends.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto moved = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(moved));
    WorldChanges::NoteStructure();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(gameObject()->Siblings().size()) - 1); }

// The walk starts at this transform itself, so it counts as its own child; SetParent thereby also
// refuses to parent a transform to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

std::string Transform::Path() const {
    std::string path = gameObject()->name;
    for (Transform* p = parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

}  // namespace spool
