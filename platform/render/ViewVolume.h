#pragma once
// The six planes that bound what a view sees, worked out once and asked of many boxes.
#include "platform/math/Geometry.h"

namespace spool {

struct RenderView;

/// The view volume of a RenderView at one aspect (width / height).
class ViewVolume {
public:
    ViewVolume(const RenderView& view, float aspect);
    /// Whether any part of the world box lies inside the volume.
    bool Sees(const Bounds& worldBounds) const;

private:
    Vector4 planes_[6];
};

}  // namespace spool
