/*
 * Keeps the position at which a "PivotCollider" object first enters, and ignores further entries
 * until isPointDetected is cleared.
 */
#include "Scripts/PointDetector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/serialize/FieldKind.h"
#include "platform/serialize/Fields.h"

namespace spool {

void PointDetector::OnTriggerEnter(Collider& other) {
    if (isPointDetected || !other.gameObject()->CompareTag("PivotCollider")) return;
    // The detector's own position is taken, not the other collider's, and z is dropped.
    const Vector3 p = transform()->position();
    posOnDetect = {p.x, p.y};
    isPointDetected = true;
}

void PointDetector::describe(Fields& f) {
    f("isPointDetected", isPointDetected);
    f("posOnDetect", posOnDetect);
}

}  // namespace spool
