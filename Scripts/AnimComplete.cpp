// The completion sequence of a flat strip: peel-off, flight, winding, and the reel's small moves.
// Placeholder bodies: the completion work replaces them.
#include "Scripts/Anim.h"
#include "Scripts/Line.h"
#include "Scripts/Reel.h"

namespace spool {

void CompleteDurations::describe(Fields&) {}
Routine Anim::CompleteLine(Ref<Line>, Ref<spool::Reel>) { co_return; }
Routine Anim::PeelOff(Ref<Line>) { co_return; }
Routine Anim::DeactivateDashedLines(Ref<Transform>) { co_return; }
Routine Anim::MoveToReel(Ref<Line>, Ref<spool::Reel>) { co_return; }
Routine Anim::Wind(Ref<Line>, Ref<spool::Reel>) { co_return; }
Routine Anim::TailAnim(Ref<spool::Reel>, bool) { co_return; }
Routine Anim::ShiftReel(Ref<Transform>, float, float) { co_return; }

}  // namespace spool
