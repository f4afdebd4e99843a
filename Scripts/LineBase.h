#pragma once
// One flat part of a strip (the strip object itself is one too, through Line).
#include <cstdint>

#include "Scripts/LineColors.h"
#include "mesh-deformation/Deformable.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace spool {

/// A flat part of a strip: its length, colour, end shape and an optional second deformable that
/// curve towers bend together with it.
class LineBase : public Component {
public:
    /// Length of the part in world units along its local x; set by the construction tools.
    std::int32_t length = 0;
    /// Colour of the part (on the strip object: of the whole strip).
    LineColor MyColor = LineColor::Red;
    /// Which ends of the part join other parts.
    PartType MyType = PartType::TwoEnded;
    /// A second deformable curve towers deform with this part; may be empty.
    Ref<Deformable> SecondaryPart;

    /// Half the part's length along its local x, or zero when the length is 0.
    Vector3 offset() const;

    void describe(Fields& f) override;
};

}  // namespace spool
