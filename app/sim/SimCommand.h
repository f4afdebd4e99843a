#pragma once
// `spool sim`: the headless scenario runner's command line.

namespace spool::sim {

/// Runs `spool sim ARGS…` (argv[0] is "sim"); returns the process exit code.
int SimCommand(int argc, char** argv);

}  // namespace spool::sim
