#pragma once
// A loaded scene: its root objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace spool {

/// A set of root objects with a name. Owned by the Runtime; the active scene is replaced on a
/// reload, the runtime's persistent scene keeps objects across reloads.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// Moves detached objects into this scene as roots. All of them join the scene first; then
    /// the active ones get Awake and OnEnable, root by root, so Awake sees the whole set.
    void AddRoots(std::vector<std::unique_ptr<GameObject>> objects);
    GameObject* AddRoot(std::unique_ptr<GameObject> object);

private:
    friend class GameObject;
    friend class Runtime;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace spool
