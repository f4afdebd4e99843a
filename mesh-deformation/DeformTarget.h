#pragma once
// What a deformable draws into: the mesh filter and renderer of its object, seen through the
// few operations deformation needs.
#include <memory>

namespace spool {

class Component;
class Mesh;

/// Implemented by the component that shows a mesh on the deformable's object (the mesh filter
/// and its renderer); the deformable finds it on its own object.
class DeformTarget {
public:
    virtual ~DeformTarget() = default;
    /// The mesh the object currently shows.
    virtual std::shared_ptr<Mesh> shownMesh() const = 0;
    /// Makes the object show `mesh`.
    virtual void ShowMesh(std::shared_ptr<Mesh> mesh) = 0;
    /// Whether the renderer was visible to a camera in the last rendered frame.
    virtual bool isVisible() const = 0;
    /// The renderer component that draws the mesh, or nullptr.
    virtual Component* renderer() = 0;
};

}  // namespace spool
