/*
 * Opens the construction scene in a window and runs its frame loop, with an optional level source
 * loaded into it. The panel's Try button sets a flag on EditorSession, which the loop picks up
 * between frames: the strips are read back into a level source and TryLevel plays them in a second
 * GameHost on the same window. Both hosts live in one process and share static state, so the
 * editor's roots are put to sleep before a try, then woken, and ReclaimInstances restores the
 * statics afterwards.
 */
#include "app/edit/EditCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "Scripts/LevelCreator.h"
#include "Scripts/LineCreator.h"
#include "Scripts/MainLevel.h"
#include "Scripts/TouchController.h"
#include "app/content/LevelSource.h"
#include "app/content/LevelTemplates.h"
#include "app/edit/EditorLevel.h"
#include "app/edit/EditorSession.h"
#include "app/host/GameHost.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/window/Window.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/serialize/SceneWriter.h"

namespace spool {

namespace {

namespace fs = std::filesystem;

bool HasDisplay() {
    // A variable that is set but empty counts as no display.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// "Level04" names content/levels/Level04.json; a path to a .json file is taken as it is.
fs::path SourceFile(const fs::path& content, const std::string& level) {
    if (fs::path(level).extension() == ".json") return level;
    return content / "levels" / (level + ".json");
}

/// Plays the strips being edited as the first level of the game scene in the same window, on a
/// copy of the content folder and a store in memory, until the level is won and its win has
/// shown for a moment, or the window closes. Returns an error text.
std::string TryLevel(Window& window, const HostOptions& editorOptions, LevelSource level) {
    // The name follows the slot the prefab is written to below, whatever the caller called the
    // level.
    level.name = "Level01";
    if (level.innerLevels.empty() || level.innerLevels[0].strips.empty()) return "there are no strips to try";
    std::error_code ec;
    // The process id keeps two editors running at once from sharing a folder. Whatever an earlier
    // try left under this name is removed before copying.
    const fs::path scratch = fs::temp_directory_path() / ("spool-try-" + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    fs::copy(editorOptions.contentDir, scratch, fs::copy_options::recursive, ec);
    if (ec) return "cannot copy the content to " + scratch.string() + ": " + ec.message();
    std::string error;
    std::unique_ptr<GameObject> built = LevelTemplates::Build(level, error);
    if (!built) return error;
    SaveResult prefab = SceneWriter::WritePrefab(*built);
    if (!prefab.ok()) return prefab.error;
    // Replaces the first level's prefab in the copy; the real content folder is not touched.
    if (std::string e = SceneWriter::WriteFile(prefab.json, scratch / "levels" / "Level01.prefab.json");
        !e.empty())
        return e;
    {
        // The inner block ends the game before its content folder is deleted below.
        HostOptions options;
        options.contentDir = scratch;
        GameHost game(options);
        if (std::string e = game.Boot(); !e.empty()) return e;
        game.SetRenderBackend(&window.renderer());
        game.SetTouchSource(&window.touchSource());
        int afterWin = 0;
        // Counts frames drawn while the level is marked as won, so the win stays on screen for 120
        // of them before the editor returns. Closing the window ends the try at once, and the
        // editor's own loop then ends too.
        while (!window.shouldClose() && afterWin < 120) {
            window.RunFrame(*game.runtime(), game.render());
            window.SetLevelName("Trying the level");
            if (MainLevel::IsGroupCompleted) ++afterWin;
        }
    }
    fs::remove_all(scratch, ec);
    return {};
}

/// After a try the editor's single instances are its own again.
void ReclaimInstances(Runtime& editor) {
    // These are statics shared by both runtimes, so the lookups go through the editor's runtime
    // explicitly.
    LineCreator::instance = editor.FindObjectOfType<LineCreator>();
    TouchController::instance = editor.FindObjectOfType<TouchController>();
    MainLevel::Current.Reset();
    // Left set, the flag could make the next try start counting its win frames before anything was
    // played.
    MainLevel::IsGroupCompleted = false;
}

}  // namespace

int EditCommand(int argc, char** argv) {
    std::string level = "Untitled";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "edit") continue;
        // A level that is no longer the default means a name was already given, so a second one is
        // misuse.
        if (a.empty() || a[0] == '-' || level != "Untitled") {
            std::fprintf(stderr, "usage: spool edit [LEVEL]   (a name in content/levels or a .json path)\n");
            return 2;
        }
        level = a;
    }
    HostOptions options;
    options.contentDir = DefaultContentDir();
    const fs::path file = SourceFile(options.contentDir, level);
    std::optional<LevelSource> source;
    // A file that does not exist is no error: the editor starts without strips, and saving creates
    // it at this path. It is read before the display check, so an invalid source returns 4 even
    // without a display.
    if (fs::exists(file)) {
        std::string error;
        source = LevelSources::Read(file, error);
        if (!source) {
            std::fprintf(stderr, "spool edit: %s\n", error.c_str());
            return 4;
        }
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "spool edit: needs a display (the construction scene runs in a window)\n");
        return 2;
    }
    WindowOptions windowOptions;
    windowOptions.renderer.fontPath = (options.contentDir / "fonts" / "DejaVuSans.ttf").string();
    std::string error;
    auto window = Window::Open(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "spool edit: no window (%s)\n", error.c_str());
        return 2;
    }
    Log::SetCaptureEnabled(false);
    options.scene = (options.contentDir / "scenes" / "Editor.scene.json").string();
    // Declared after the window, so the host is destroyed first and never outlives the renderer
    // and touch source it is given.
    GameHost editor(options);
    if (std::string e = editor.Boot(); !e.empty()) {
        std::fprintf(stderr, "spool edit: %s\n", e.c_str());
        return 4;
    }
    editor.SetRenderBackend(&window->renderer());
    editor.SetTouchSource(&window->touchSource());
    window->RunFrame(*editor.runtime(), editor.render());  // the scene wakes up
    // The lookups follow the first frame, once the scene's objects are awake.
    auto* session = editor.runtime()->FindObjectOfType<EditorSession>();
    auto* creator = editor.runtime()->FindObjectOfType<LevelCreator>();
    if (!session || !creator) {
        std::fprintf(stderr, "spool edit: the construction scene has no EditorSession or LevelCreator\n");
        return 4;
    }
    session->levelFile = file.string();
    // Load steps the editor's runtime to build the strips, so it has to come after booting.
    if (source)
        if (std::string e = session->Load(*creator, *source); !e.empty()) {
            std::fprintf(stderr, "spool edit: %s\n", e.c_str());
            return 4;
        }
    while (!window->shouldClose()) {
        window->RunFrame(*editor.runtime(), editor.render());
        window->SetLevelName("Editing " + file.filename().string());
        if (session->tryRequested) {
            // Cleared before the try, so one press starts one try.
            session->tryRequested = false;
            LevelSource level = EditorLevel::Read(*creator, "Level01", session->moves);
            // Read fills in the strips and moves only; the challenge has to be carried over from
            // the session. The tutorial is not, so a try runs without it.
            level.challenge = session->challenge;
            // Asleep while the level is tried: the physics world is shared, and the editor's
            // handles lie where the tried strips lie.
            std::vector<GameObject*> awake;
            // Only roots that are active now are remembered, so one that was already inactive
            // stays so after the try.
            for (const auto& root : editor.runtime()->activeScene().roots())
                if (root->activeSelf()) awake.push_back(root.get());
            for (GameObject* root : awake) root->SetActive(false);
            // A failed try is logged and editing goes on with the strips as they were.
            if (std::string e = TryLevel(*window, options, level); !e.empty()) Log::Error("Try: " + e);
            for (GameObject* root : awake) root->SetActive(true);
            ReclaimInstances(*editor.runtime());
        }
    }
    return 0;
}

}  // namespace spool
