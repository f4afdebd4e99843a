/*
 * Runs a windowed session from argument parsing to the final save. PlayCommand opens the window
 * first and hands over to the demo when that cannot be done, and only then touches the save file
 * and boots the host. After that each turn of the loop runs one frame, writes a dump if one is
 * due, updates the title and stops on a content error. Exit code 2 stands for bad arguments or
 * file trouble, and 4 for a game that failed to boot or hit a content error.
 */
#include "app/play/PlayCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scripts/LevelsController.h"
#include "app/demo/DemoCommand.h"
#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "platform/backend/audio/OpenAlAudioOutput.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/window/Window.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MoveAside.h"
#include "platform/ui/Text.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

/// The save file: $XDG_DATA_HOME/spool/progress.db, else ~/.local/share/spool/progress.db.
fs::path DefaultStorePath() {
    // A variable that is set but empty counts as unset, here and for HOME. With neither, the save
    // lands in the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "spool" / "progress.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "spool" / "progress.db";
    return fs::path("spool-progress.db");
}

// Looks only at the environment, for X11 or Wayland. A variable may name a display that cannot be
// opened, so PlayCommand also handles a failed Window::Open.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The demo gets only a command name, so none of the options given to play reach it. The name is a
// local array because the argument list needs writable char pointers.
int RunDemoInstead(const std::string& why) {
    std::printf("spool play: %s; running the self-playing demo headless instead\n", why.c_str());
    char demo[] = "demo";
    char* args[] = {demo};
    return DemoCommand(1, args);
}

/// The title names the level being played, as its counter shows it.
std::string LevelName() {
    // Either the controller or its text may be absent, and the name is then empty.
    LevelsController* lc = LevelsController::instance.get();
    return lc && lc->levelCounterText ? lc->levelCounterText->text : std::string();
}

/// The state of the session as spool sim dumps it, for scripted window tests. Written beside the
/// file and renamed over it, so a reader never sees half a dump.
int WriteDump(GameHost& game, const fs::path& path) {
    fs::path partial = path;
    partial += ".partial";
    {
        // The inner block closes the stream, and so flushes it, before the rename below.
        std::ofstream out(partial);
        if (out) out << DumpState(game).dump(2) << '\n';
        if (!out) {
            std::fprintf(stderr, "spool play: cannot write the dump file '%s'\n", path.string().c_str());
            return 2;
        }
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (!ec) return 0;
    std::fprintf(stderr, "spool play: cannot write the dump file '%s': %s\n", path.string().c_str(),
                 ec.message().c_str());
    return 2;
}

/// A positive number of seconds.
bool ParseSeconds(const char* text, double& seconds) {
    // The whole text must be a number: "0.5" passes, while "2s" stops at the "s" and fails.
    // Writing the test as !(value > 0) also turns away NaN, and seconds keeps its old value on
    // failure.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0)) return false;
    seconds = value;
    return true;
}

}  // namespace

int PlayCommand(int argc, char** argv) {
    fs::path store = DefaultStorePath();
    fs::path dumpPath;
    double dumpEvery = 0;
    bool fresh = false;
    bool developer = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value fails its own condition and falls through to the error
        // branch, which then names that option. A bad number after --dump-every ends there too.
        if (a == "--store" && i + 1 < argc) {
            store = argv[++i];
        } else if (a == "--fresh") {
            fresh = true;
        } else if (a == "--dev") {
            developer = true;
        } else if (a == "--dump" && i + 1 < argc) {
            dumpPath = argv[++i];
        } else if (a == "--dump-every" && i + 1 < argc && ParseSeconds(argv[i + 1], dumpEvery)) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "spool play: unknown argument '%s'\nusage: spool play [--store PATH] [--fresh] [--dev] [--dump FILE [--dump-every S]]\n",
                         a.c_str());
            return 2;
        }
    }
    // Both fallbacks to the demo return before --fresh is acted on, so a run without a window
    // leaves the saved progress where it is.
    if (!HasDisplay()) return RunDemoInstead("no display");

    WindowOptions windowOptions;
    windowOptions.renderer.fontPath = (DefaultContentDir() / "fonts" / "DejaVuSans.ttf").string();
    windowOptions.renderer.titleFontPath = (DefaultContentDir() / "fonts" / "Comfortaa-Bold.ttf").string();
    std::string error;
    auto window = Window::Open(windowOptions, error);
    if (!window) return RunDemoInstead("no window (" + error + ")");

    // The old save has to be moved before the host is given the same path below.
    if (fresh) {
        std::error_code ec;
        // A new start never deletes the old progress: it is kept beside the save, timestamped.
        if (auto moved = MoveAside(store, ec, "old")) std::printf("spool play: old progress kept as %s\n", moved->c_str());
        if (ec) {
            std::fprintf(stderr, "spool play: cannot move the old save aside: %s\n", ec.message().c_str());
            return 2;
        }
    }
    Log::SetCaptureEnabled(false);  // a long session must not keep every line in memory
    HostOptions options;
    options.contentDir = DefaultContentDir();
    options.storePath = store;
    options.developer = developer;
    GameHost game(options);
    if (std::string e = game.Boot(); !e.empty()) {
        std::fprintf(stderr, "spool play: %s\n", e.c_str());
        return 4;
    }
    OpenAlAudioOutput audio;
    game.SetAudioOutput(&audio);
    game.SetRenderBackend(&window->renderer());
    game.SetTouchSource(&window->touchSource());
    // The first timed dump comes one full interval after this point, not on the first frame.
    auto lastDump = std::chrono::steady_clock::now();
    while (!window->shouldClose()) {
        window->RunFrame(*game.runtime(), game.render());
        if (!dumpPath.empty() && dumpEvery > 0 &&
            std::chrono::steady_clock::now() - lastDump >= std::chrono::duration<double>(dumpEvery)) {
            // The result is ignored here: a failed timed dump prints its error and the game goes
            // on. Only the dump at the end decides the exit code.
            WriteDump(game, dumpPath);
            lastDump = std::chrono::steady_clock::now();
        }
        window->SetLevelName(LevelName());
        if (!game.contentError().empty()) {
            std::fprintf(stderr, "spool play: %s\n", game.contentError().c_str());
            return 4;
        }
    }
    // Locals are destroyed in reverse order, so audio goes before game, and the host must drop its
    // pointer first. The window was opened before game was made, so its renderer and touch source
    // outlive the host.
    game.SetAudioOutput(nullptr);
    game.store().Save();
    if (!dumpPath.empty()) return WriteDump(game, dumpPath);
    return 0;
}

}  // namespace spool
