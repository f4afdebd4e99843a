#pragma once
// `spool solve [LEVEL...]`: the fewest moves that win each level template, found by playing it.

namespace spool {

/// Exit codes: 0 every level is won within its limit, 1 a level cannot be won, a challenge's
/// limit lies below its fewest moves or the game misbehaved while searching, 2 bad arguments,
/// 4 the content is invalid.
int SolveCommand(int argc, char** argv);

}  // namespace spool
