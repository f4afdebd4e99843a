#pragma once
// Registers the game's component types (and controls) with the serializer.

namespace spool {

/// Makes every game component known to scene files, copies and saves; safe to call repeatedly.
void RegisterGameComponents();

}  // namespace spool
