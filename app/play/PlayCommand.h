#pragma once
// `spool play`: the game in a window.

namespace spool {

/// Opens the game window and plays until it is closed; without a display it says so in one
/// line and runs the self-playing demo headless instead.
int PlayCommand(int argc, char** argv);

}  // namespace spool
