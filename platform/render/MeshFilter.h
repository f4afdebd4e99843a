#pragma once
// Holds the mesh a renderer on the same object draws.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace spool {

/// The mesh of an object. `sharedMesh` may be shared with other filters; `mesh()` gives this
/// filter its own copy on first access and returns that copy thereafter.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    /// Shares `mesh` (no copy is made; a later mesh() copies it again).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This filter's own mesh: a copy of the shared one made on first access (nullptr if none).
    const std::shared_ptr<Mesh>& mesh();
    /// Takes `mesh` as this filter's own mesh (mesh() returns it without copying).
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// Whether the current mesh is this filter's own copy.
    bool ownsMesh() const { return owns_; }

    void describe(Fields& fields) override;

    /// Moves on whenever any filter takes another mesh (or its own copy of one).
    static std::uint64_t changes() { return changes_; }

private:
    static inline std::uint64_t changes_ = 0;
    std::shared_ptr<Mesh> mesh_;
    bool owns_ = false;
};

}  // namespace spool
