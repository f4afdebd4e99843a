#pragma once
// A trigger that notes where it was when a hinge collider first entered it after arming.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace spool {

/// Records its own world position (x, y) the first time a hinge collider enters it after
/// DefaultDetector armed it; it starts unarmed, reporting detected at zero.
class PointDetector : public Component {
public:
    /// Whether a hinge collider was detected (true until armed).
    bool isPointDetected = true;
    /// World position (x, y) of the detector at the detection.
    Vector2 posOnDetect{0, 0};

    /// Arms the detector.
    void DefaultDetector() { isPointDetected = false; }
    Vector2 GetDetectPos() const { return posOnDetect; }
    bool IsDetected() const { return isPointDetected; }

    void OnTriggerEnter(Collider& other) override;
    void describe(Fields& f) override;
};

}  // namespace spool
