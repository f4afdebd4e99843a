#pragma once
// A debugging aid that reports where a part's mesh centre lies and how big the mesh is.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class GameObject;
class MeshFilter;

class TESTPartPos : public Component {
public:
    Ref<MeshFilter> meshFilter;

    /// Logs "Center: (x, y, z)" (world) and "Size: (x, y, z)" of the mesh bounds and leaves an
    /// empty object at the centre, which it returns (nullptr without a mesh).
    GameObject* ShowCenter();

    void describe(Fields& f) override;
};

}  // namespace spool
