// The touch on a hinge and its move routine. Placeholder bodies: the touch work replaces them.
#include "Scripts/RotatePivot.h"

namespace spool {

void RotatePivot::CheckWin(Ref<Transform>) {}
bool RotatePivot::OnTouchStart(bool) { return true; }
void RotatePivot::OnTouchDrag() {}
void RotatePivot::OnTouchEnd() {}
void RotatePivot::DefaultTouchVars() {}
bool RotatePivot::CanMove(bool) { return false; }
void RotatePivot::Shake() {}
void RotatePivot::StretchShake() {}
void RotatePivot::OnHide() {}
Routine RotatePivot::StartAnim() { co_return; }
Routine RotatePivot::ToggleMesh(Ref<MeshRenderer>, bool, bool) { co_return; }

}  // namespace spool
