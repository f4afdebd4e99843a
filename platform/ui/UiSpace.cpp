/*
 * Tests a screen point against a space's rectangle, edges included; min and max keep this right
 * for negative sizes.
 */
#include "platform/ui/UiSpace.h"

#include <algorithm>

namespace spool {

bool UiSpace::Contains(const Vector2& p) const {
    const Vector4 r = screenRect();
    const float x0 = std::min(r.x, r.x + r.z), x1 = std::max(r.x, r.x + r.z);
    const float y0 = std::min(r.y, r.y + r.w), y1 = std::max(r.y, r.y + r.w);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

}  // namespace spool
