#pragma once
// Line segments drawn for one frame, for debugging. Off unless switched on.
#include <vector>

#include "platform/math/Geometry.h"

namespace spool {

/// One world-space segment.
struct DebugLine {
    Vector3 from{0};
    Vector3 to{0};
    Color color = Color::White();
};

/// The debug lines of the current frame. While off (the default), AddLine keeps nothing. The
/// render system draws the lines and clears them at the end of every frame.
class DebugLines {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    /// Adds a segment for this frame only.
    static void AddLine(const Vector3& from, const Vector3& to, const Color& color = Color::White());
    static const std::vector<DebugLine>& lines();
    static void Clear();
};

}  // namespace spool
