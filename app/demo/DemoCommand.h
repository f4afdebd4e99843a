#pragma once
// `spool demo`: the self-playing headless demo that `./run` falls back to without a display.

namespace spool {

/// Plays the first levels headless as far as the game is built, writes frames to the output
/// folder (default out/demo) and one contact sheet, and prints where they are. Exit code 0 when
/// done, 4 on a content error, 2 on bad arguments.
int DemoCommand(int argc, char** argv);

}  // namespace spool
