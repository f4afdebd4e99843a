/*
 * Runs a scenario script against a headless game and turns the outcome into an exit code.
 * Arguments, files and script are checked first, so that a mistake shows before the game boots.
 * SimCommand then boots the host, wraps it in a ShootingHost if shots are wanted, and lets
 * SimRunner play the commands. From the boot on, each way out passes through Finish, which writes
 * the dump and prints the message.
 */
#include "app/sim/SimCommand.h"

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <iostream>
#include <fstream>
#include <sstream>

#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "mesh-deformation/DeformableSystem.h"
#include "platform/log/Log.h"
#include "platform/render/RenderSystem.h"

namespace spool::sim {
namespace {

constexpr const char* kUsage =
    "usage: spool sim [--scene PATH] [--store PATH] [--dt S] [--size WxH] [--seed N]\n"
    "                 [--max-frames N] [--dump FILE] [--shots DIR] [--shot-every N] [--player]\n"
    "                 [--parallel-vertices N] [SCRIPT]\n";

// Also keeps the values that are narrowed to int within range, since an int of 32 bits holds a
// little over twice this.
constexpr long long kMostFrames = 1000000000;

struct SimArgs {
    SimArgs() { host.developer = true; }  // scenarios may use the debug controls unless --player
    HostOptions host;
    long long maxFrames = 200000;
    std::string dumpFile;
    std::string shotsDir;
    int shotEvery = 1;
    long long parallelVertices = -1;  // the deformation's own threshold unless given
    std::string script;  // a file, or "-" for standard input; empty runs no command
};

// The whole text must be used up and the value above zero. Empty text reads as 0 and is refused.
bool ParsePositive(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && out > 0;
}

bool ParseWhole(const std::string& text, long long& out, long long min) {
    char* end = nullptr;
    // strtoll sets errno when a number is out of range but does not clear it otherwise, so an old
    // value would make a good number fail.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && errno == 0 && out >= min;
}

/// Whether a file can be written at `path` (its folder exists and takes files), checked before
/// the run so that a dump that cannot be kept does not wait for the end of a long run.
std::string CheckWritable(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return option + " needs a file, but '" + path + "' is a folder";
    // A bare name such as "out.json" has no parent, so the working directory is checked.
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return option + ": the folder '" + folder.string() + "' does not exist";
    if (access(folder.c_str(), W_OK) != 0) return option + ": the folder '" + folder.string() + "' cannot be written";
    return "";
}

/// The scene file the host will load, as GameHost resolves the name.
std::filesystem::path SceneFile(const HostOptions& host) {
    const std::filesystem::path name(host.scene);
    // A plain name such as "Main" becomes scenes/Main.scene.json in the content folder. A name
    // with an extension is taken as a path and ignores that folder.
    return name.has_extension() ? name : host.contentDir / "scenes" / (host.scene + ".scene.json");
}

/// Checks that go beyond one option: the files the options name.
std::string CheckFiles(const SimArgs& args) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SceneFile(args.host), ec))
        return "--scene: no scene file '" + SceneFile(args.host).string() + "'";
    if (!args.dumpFile.empty())
        if (std::string e = CheckWritable("--dump", args.dumpFile); !e.empty()) return e;
    // "-" stands for standard input and is no file to look for.
    if (!args.script.empty() && args.script != "-" && std::filesystem::is_directory(args.script, ec))
        return "SCRIPT must be a file, but '" + args.script + "' is a folder";
    return "";
}

/// Fills `args`; returns an error text, empty when fine.
std::string ParseArgs(int argc, char** argv, SimArgs& args) {
    // Set before the loop so that --content can replace it.
    args.host.contentDir = DefaultContentDir();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves the loop past it, whatever it
        // looks like. False means the arguments have run out.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        double d;
        long long n;
        if (a == "--scene") {
            if (!value(v)) return "--scene needs a scene name or path";
            args.host.scene = v;
        } else if (a == "--store") {
            if (!value(v) || v.empty()) return "--store needs a file path";
            args.host.storePath = v;
        } else if (a == "--dt") {
            // Below a ten-thousandth of a second a frame time rounds to nothing in float time sums.
            if (!value(v) || !ParsePositive(v, d) || d < 1e-4 || d > 1)
                return "--dt needs seconds from 0.0001 to 1, got '" + v + "'";
            args.host.frameTime = static_cast<float>(d);
        } else if (a == "--size") {
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "640x480" converts two items, "640x480p" three
            // and "640" only one, so just the first passes.
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 ||
                w > 8192 || h > 8192)
                return "--size needs WxH in pixels (16 to 8192 each), got '" + v + "'";
            args.host.width = w;
            args.host.height = h;
        } else if (a == "--seed") {
            if (!value(v) || !ParseWhole(v, n, 0)) return "--seed needs a whole number, got '" + v + "'";
            args.host.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--max-frames") {
            if (!value(v) || !ParseWhole(v, n, 1) || n > kMostFrames)
                return "--max-frames needs a whole number from 1 to 1000000000, got '" + v + "'";
            args.maxFrames = n;
        } else if (a == "--dump") {
            if (!value(v) || v.empty()) return "--dump needs a file path";
            args.dumpFile = v;
        } else if (a == "--shots") {
            if (!value(v) || v.empty()) return "--shots needs a folder";
            args.shotsDir = v;
            // Frames can only be captured with a renderer, so asking for shots turns it on.
            args.host.gpu = true;
        } else if (a == "--shot-every") {
            if (!value(v) || !ParseWhole(v, n, 1) || n > kMostFrames)
                return "--shot-every needs a whole number from 1 to 1000000000, got '" + v + "'";
            args.shotEvery = static_cast<int>(n);
        } else if (a == "--parallel-vertices") {
            if (!value(v) || !ParseWhole(v, n, 0) || n > kMostFrames)
                return "--parallel-vertices needs a whole number from 0 to 1000000000, got '" + v + "'";
            args.parallelVertices = n;
        } else if (a == "--gpu") {
            args.host.gpu = true;
        } else if (a == "--player") {
            // --player and --dev set the same switch, so the last one given counts.
            args.host.developer = false;
        } else if (a == "--dev") {
            args.host.developer = true;
        } else if (a == "--content") {
            if (!value(v)) return "--content needs a folder";
            args.host.contentDir = v;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return "unknown option '" + a + "'";
        } else if (args.script.empty()) {
            // A lone "-" gets here as well, as the name for standard input.
            args.script = a;
        } else {
            return "only one SCRIPT may be given (got '" + args.script + "' and '" + a + "')";
        }
    }
    // The files are checked after the loop because --content may follow --scene and change where
    // the scene is looked for.
    return CheckFiles(args);
}

bool ReadScript(const std::string& name, std::string& text) {
    // Standard input is read to its end before anything runs, so the script cannot be typed in
    // while the game plays.
    if (name == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
        return true;
    }
    std::ifstream in(name);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

/// Wraps the host so every N-th frame is written to the shots folder.
class ShootingHost final : public ForwardingSimHost {
public:
    // `every` must be at least 1, because Step divides by it. The default and the option's lower
    // limit both see to that.
    ShootingHost(HeadlessSimHost& inner, GameHost& game, std::string dir, int every)
        : ForwardingSimHost(inner), game_(game), dir_(std::move(dir)), every_(every) {}
    void Step(const std::optional<TouchEvent>& t) override {
        // The frame has to run first, so that the picture shows its result.
        ForwardingSimHost::Step(t);
        // With every_ at 3, the third, sixth and ninth steps are written, the first as
        // frame000003.png. The number counts the steps made through this wrapper.
        if (++frames_ % every_ != 0) return;
        char name[32];
        std::snprintf(name, sizeof name, "/frame%06lld.png", frames_);
        std::string error;
        // Only the first failure is logged, so a folder that takes no files does not fill the log
        // with one line per shot.
        if (!game_.render().CaptureFrame(dir_ + name, error) && !warned_) {
            Log::Warning(error);
            warned_ = true;
        }
    }

private:
    GameHost& game_;
    std::string dir_;
    int every_;
    long long frames_ = 0;
    bool warned_ = false;
};

// Takes the result by value because a lost dump may change it. The dump is written for failed runs
// as well, and a run that had already failed keeps its own code and message.
int Finish(RunResult r, const SimArgs& args, GameHost& game) {
    if (!args.dumpFile.empty()) {
        std::ofstream out(args.dumpFile);
        if (out) out << DumpState(game).dump(2) << '\n';
        // Closing flushes the last of the text, so a write that fails only then still shows in the
        // test below. A file that never opened shows there too.
        out.close();
        // A run whose dump is lost did not do what was asked: it fails, unless it failed already.
        if (!out && r.exitCode == kDone) r = {kBadArguments, "cannot write the dump file '" + args.dumpFile + "'"};
        else if (!out) std::fprintf(stderr, "spool sim: cannot write the dump file '%s'\n", args.dumpFile.c_str());
    }
    if (r.exitCode != kDone) std::fprintf(stderr, "spool sim: %s\n", r.message.c_str());
    return r.exitCode;
}

}  // namespace

int SimCommand(int argc, char** argv) {
    // Help is looked for before parsing, so it is printed even when other arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s", kUsage);
            return kDone;
        }
    SimArgs args;
    if (std::string e = ParseArgs(argc, argv, args); !e.empty()) {
        std::fprintf(stderr, "spool sim: %s\n%s", e.c_str(), kUsage);
        return kBadArguments;
    }
    std::string scriptText;
    // Without a script the text stays empty and is still parsed, which leads to the single frame
    // run further down.
    if (!args.script.empty() && !ReadScript(args.script, scriptText)) {
        std::fprintf(stderr, "spool sim: cannot read the script '%s'\n", args.script.c_str());
        return kBadArguments;
    }
    Script script = ParseScript(scriptText);
    if (!script.error.empty()) {
        std::fprintf(stderr, "spool sim: %s: %s\n", args.script.c_str(), script.error.c_str());
        return kBadArguments;
    }
    // The folder is made before the boot, so a path that cannot be used ends the run early.
    if (!args.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(args.shotsDir, ec);
        if (ec) {
            std::fprintf(stderr, "spool sim: cannot make the shots folder '%s'\n", args.shotsDir.c_str());
            return kBadArguments;
        }
    }
    // 0 hands every frame with two or more deformables to the deformation's worker threads.
    if (args.parallelVertices >= 0)
        DeformableSystem::parallelVertexThreshold = static_cast<int>(args.parallelVertices);
    Log::SetConsoleMode(ConsoleMode::Quiet);
    GameHost game(args.host);
    // A failed boot still goes through Finish, so a requested dump is attempted for it too.
    if (std::string e = game.Boot(); !e.empty()) return Finish({kBadContent, e}, args, game);
    HeadlessSimHost headless(game);
    // Built in either case but used only when a shots folder was given; otherwise the runner talks
    // to the headless host directly.
    ShootingHost shooting(headless, game, args.shotsDir, args.shotEvery);
    SimHost& host = args.shotsDir.empty() ? static_cast<SimHost&>(headless) : shooting;
    SimRunner runner(host, args.maxFrames);
    RunResult r = runner.Run(script);
    // Goes through `host` and not the game, so that this one frame can be captured as well.
    if (r.exitCode == kDone && script.commands.empty()) host.Step(std::nullopt);  // boot and one frame
    // A content error turns only a successful run into a failure; an earlier failure is kept as
    // the reason.
    if (r.exitCode == kDone && !game.contentError().empty()) r = {kBadContent, game.contentError()};
    return Finish(r, args, game);
}

}  // namespace spool::sim
