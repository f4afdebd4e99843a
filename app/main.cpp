// The spool executable: play, sim, solve and edit share one binary.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage(FILE* out) {
    std::fprintf(out,
                 "usage: spool <command> [options]\n"
                 "  --version   print the version\n"
                 "  play        the game in a window (not built yet)\n");
    return out == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(stderr);
    std::string cmd = argv[1];
    if (cmd == "--version" || cmd == "version") {
        std::printf("spool %s\n", SPOOL_VERSION);
        return 0;
    }
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return Usage(stdout);
    if (cmd == "play") {
        std::printf("spool %s: the engine layer is being built; there is nothing to play yet.\n", SPOOL_VERSION);
        return 0;
    }
    std::fprintf(stderr, "spool: unknown command '%s'\n", cmd.c_str());
    return Usage(stderr);
}
