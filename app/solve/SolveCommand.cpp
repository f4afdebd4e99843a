/*
 * Runs the solve command from its arguments to its exit code. The arguments become a SolveArgs,
 * the named levels are looked up in the catalogue, and each pick is then searched in turn by its
 * own LevelSolver. Solutions go into one SolveTable, which is printed after the last search and
 * whose problems decide between exit codes 0 and 1.
 */
#include "app/solve/SolveCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSolver.h"
#include "app/solve/SolveTable.h"
#include "platform/log/Log.h"

namespace spool {

namespace {

constexpr const char* kUsage =
    "usage: spool solve [--content DIR] [--moves] [--slack N] [LEVEL...]\n"
    "  Plays every shipped level template (or the LEVELs named) headless from a fresh store and\n"
    "  prints the fewest moves that win it; for challenges the moves limit beside it.\n"
    "  --content DIR  the content folder to play (default: the shipped one)\n"
    "  --moves        also print one shortest win per level, as the hinges tapped per inner level\n"
    "  --slack N      also fail a challenge whose limit lies more than N moves above its fewest\n";

// An empty levels list stands for the whole catalogue, and a slack of -1 leaves loose limits
// unchecked.
struct SolveArgs {
    HostOptions host;
    bool printMoves = false;
    int slack = -1;
    std::vector<std::string> levels;
};

// Fills args and returns "" or the first error's text. A repeated option overwrites its earlier
// value, while level names add up in the order given.
std::string ParseArgs(int argc, char** argv, SolveArgs& args) {
    args.host.contentDir = DefaultContentDir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content") {
            if (i + 1 >= argc || !*argv[i + 1]) return "--content needs a folder";
            args.host.contentDir = argv[++i];
        } else if (a == "--moves") {
            args.printMoves = true;
        } else if (a == "--slack") {
            char* end = nullptr;
            const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            // The missing-argument test must come first, since the later ones read argv[i + 1] and
            // end, which is still null then. "12x" fails because end stops at the x, an empty
            // argument because end never moves.
            if (i + 1 >= argc || end == argv[i + 1] || *end || n < 0 || n > 1000)
                return "--slack needs a whole number of moves from 0 to 1000";
            args.slack = static_cast<int>(n);
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            args.levels.push_back(a);
        }
    }
    return "";
}

// One line per level: moves {{2, 0}, {1}} give "NAME: inner 1: 2 0; inner 2: 1". Inner levels
// count from 1 here, hinge indices stay as the solver gave them.
std::string MovesText(const LevelPick& pick, const LevelSolution& solution) {
    std::string out = pick.name + ":";
    for (size_t inner = 0; inner < solution.moves.size(); ++inner) {
        out += " inner ";
        out += std::to_string(inner + 1);
        out += ':';
        for (int move : solution.moves[inner]) {
            out += ' ';
            out += std::to_string(move);
        }
        if (inner + 1 < solution.moves.size()) out += ";";
    }
    return out + "\n";
}

}  // namespace

int SolveCommand(int argc, char** argv) {
    // Searched for ahead of parsing, so help wins even when another argument is wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
    SolveArgs args;
    if (std::string e = ParseArgs(argc, argv, args); !e.empty()) {
        std::fprintf(stderr, "spool solve: %s\n%s", e.c_str(), kUsage);
        return 2;
    }
    // The games played report their own warnings (unset service keys and the like); the table
    // and its problems are what this command says.
    Log::SetConsoleMode(ConsoleMode::Off);
    const auto started = std::chrono::steady_clock::now();
    LevelCatalogue catalogue = LevelCatalogue::Read(args.host);
    if (!catalogue.error.empty()) {
        std::fprintf(stderr, "spool solve: %s\n", catalogue.error.c_str());
        return 4;
    }
    // Every name is resolved before the first search, so a misspelt one ends the command before
    // any level is played.
    std::vector<LevelPick> picks;
    for (const std::string& name : args.levels) {
        const LevelPick* pick = catalogue.Find(name);
        if (!pick) {
            std::fprintf(stderr, "spool solve: no level template is named '%s' (the game lists: %s)\n", name.c_str(),
                         catalogue.Names().c_str());
            return 2;
        }
        picks.push_back(*pick);
    }
    if (args.levels.empty()) picks = catalogue.levels;

    SolveTable table(args.slack);
    std::string moves;
    long long frames = 0;
    int games = 0, states = 0;
    for (const LevelPick& pick : picks) {
        LevelSolution solution = LevelSolver(args.host, pick).Solve();
        table.Add(pick, solution);
        // Kept aside so that the wins print below the finished table; a level whose search failed
        // has a row but no moves line.
        if (args.printMoves && solution.error.empty()) moves += MovesText(pick, solution);
        frames += solution.frames;
        games += solution.sessions;
        states += solution.states;
    }
    std::fputs(table.Text().c_str(), stdout);
    std::fputs(moves.c_str(), stdout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu levels searched in %.2f s (%d states, %d games, %lld frames)\n", picks.size(), seconds, states,
                games, frames);
    return table.ok() ? 0 : 1;
}

}  // namespace spool
