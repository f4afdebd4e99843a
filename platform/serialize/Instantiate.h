#pragma once
// Copies of object trees, made field by field.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace spool {

/// Deep copy of `original` and its subtree: activity, names, tags, layers, local poses, each
/// component's enabled flag and every described field of every registered component.
/// References into the copied tree point to the copies, references out of it keep their
/// target; fields that are not described start at their defaults. The copy belongs to no scene
/// (a component of an unregistered type is left out with an error line).
std::unique_ptr<GameObject> CopyDetached(const GameObject& original);

/// A copy of `original` (a template or a live object) placed at the world `position` and
/// `rotation`, joined to `parent` (or to the active scene's roots when null) only once it is
/// complete, so every Awake sees the whole copy. Returns the copy's root, owned by the scene.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// A copy keeping the original's local pose, under `parent` (or a root of the active scene).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace spool
