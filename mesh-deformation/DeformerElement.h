#pragma once
// One entry of a deformable's deformer list.
#include "mesh-deformation/Deformer.h"

namespace spool {

/// A deformer named by a deformable, with whether it acts there.
struct DeformerElement {
    Ref<Deformer> component;
    bool active = true;

    template <class F>
    void describe(F& f) {
        f("component", component);
        f("active", active);
    }
};

}  // namespace spool
