#pragma once
// The shown mesh of a benchmark part: a deform target that draws nothing.
#include <memory>

#include "mesh-deformation/DeformTarget.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace spool::bench {

class StripTarget : public Component, public DeformTarget {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> shownMesh() const override { return mesh; }
    void ShowMesh(std::shared_ptr<Mesh> m) override { mesh = std::move(m); }
    bool isVisible() const override { return true; }
    Component* renderer() override { return this; }
};

}  // namespace spool::bench
