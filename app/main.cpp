// The spool executable: play, sim and the content tools share one binary.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/content/LevelTemplates.h"
#include "app/demo/DemoCommand.h"
#include "app/play/PlayCommand.h"
#include "app/sim/SimCommand.h"
#include "app/solve/SolveCommand.h"

namespace {

// Prints the help and also picks the exit code, so callers can return its result directly: 2 when
// it goes to stderr after a misuse, 0 when the user asked for it on stdout.
int Usage(FILE* out) {
    std::fprintf(out,
                 "usage: spool <command> [options]\n"
                 "  play [--store PATH] [--fresh]   the game in a window\n"
                 "  sim  [options] [SCRIPT]         the game headless, following a scenario script\n"
                 "                                  (spool sim --help lists its options)\n"
                 "  solve [--moves] [LEVEL...]      the fewest moves that win each level, found by playing\n"
                 "  demo [--out DIR]                the self-playing demo, headless, frames to out/demo\n"
                 "  build-levels [--content DIR]    regenerate the level templates in content/levels\n"
                 "  --version                       print the version\n");
    return out == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[1] is read just below, so a bare call has to leave here first.
    if (argc < 2) return Usage(stderr);
    std::string cmd = argv[1];
    if (cmd == "--version" || cmd == "version") {
        std::printf("spool %s\n", SPOOL_VERSION);
        return 0;
    }
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return Usage(stdout);
    // Each command gets the arguments shifted by one, with its own name as argv[0]. For "spool sim
    // --seed 7", argc 4 becomes 3 and the command sees "sim", "--seed", "7", which is why the
    // command parsers start reading at index 1.
    if (cmd == "sim") return spool::sim::SimCommand(argc - 1, argv + 1);
    if (cmd == "solve") return spool::SolveCommand(argc - 1, argv + 1);
    if (cmd == "demo") return spool::DemoCommand(argc - 1, argv + 1);
    if (cmd == "build-levels") return spool::BuildLevelsCommand(argc - 1, argv + 1);
    if (cmd == "play") return spool::PlayCommand(argc - 1, argv + 1);
    // The unknown name is printed before the usage text, and both go to stderr with exit code 2.
    std::fprintf(stderr, "spool: unknown command '%s'\n", cmd.c_str());
    return Usage(stderr);
}
