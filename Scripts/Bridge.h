#pragma once
// The turning piece of a picture part of the model fill.
#include "platform/core/Component.h"

namespace spool {

class Fields;

/// On the first child of a model-fill picture part: the local y rotations between which the
/// model fill turns it, degrees.
class Bridge : public Component {
public:
    float startYAngle = 0;  ///< the resting local y rotation, taken on the first frame
    float angleYDelta = 0;  ///< set as a turn relative to the start; the end y rotation from the first frame

    void describe(Fields& f) override;
    void Start() override;
};

}  // namespace spool
