// The fold animation and the short feedback moves of the animation coordinator.
// Placeholder bodies: the fold work replaces them.
#include "Scripts/Anim.h"
#include "mesh-deformation/BendDeformer.h"

namespace spool {

RoutineHandle Anim::Fold(bool&, Ref<BendDeformer>&, Ref<Transform>, Ref<BendDeformer>, float, float, float) {
    return {};
}
Routine Anim::Deform(Ref<Transform>, Ref<BendDeformer>, float, float, float) { co_return; }
Routine Anim::ShakeFold(Ref<BendDeformer>) { co_return; }
Routine Anim::ShakePart(Ref<Transform>) { co_return; }
Routine Anim::Stretch(Ref<Transform>) { co_return; }
Vector3 Anim::RotatePointAroundPivot(Vector3 point, Vector3, Vector3) { return point; }

}  // namespace spool
