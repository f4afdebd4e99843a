#pragma once
// `spool edit [LEVEL]`: the construction scene in a window, editing a level source.

namespace spool {

/// Takes the command's arguments with its name first (argv[0]); returns 0, 2 on misuse or
/// without a display, 4 when the level source or the content is invalid.
int EditCommand(int argc, char** argv);

}  // namespace spool
