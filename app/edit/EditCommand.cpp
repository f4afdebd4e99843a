#include "app/edit/EditCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Scripts/LevelCreator.h"
#include "app/content/LevelSource.h"
#include "app/edit/EditorSession.h"
#include "app/host/GameHost.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/window/Window.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace spool {

namespace {

namespace fs = std::filesystem;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// "Level04" names content/levels/Level04.json; a path to a .json file is taken as it is.
fs::path SourceFile(const fs::path& content, const std::string& level) {
    if (fs::path(level).extension() == ".json") return level;
    return content / "levels" / (level + ".json");
}

}  // namespace

int EditCommand(int argc, char** argv) {
    std::string level = "Untitled";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "edit") continue;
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
    GameHost editor(options);
    if (std::string e = editor.Boot(); !e.empty()) {
        std::fprintf(stderr, "spool edit: %s\n", e.c_str());
        return 4;
    }
    editor.SetRenderBackend(&window->renderer());
    editor.SetTouchSource(&window->touchSource());
    window->RunFrame(*editor.runtime(), editor.render());  // the scene wakes up
    auto* session = editor.runtime()->FindObjectOfType<EditorSession>();
    auto* creator = editor.runtime()->FindObjectOfType<LevelCreator>();
    if (!session || !creator) {
        std::fprintf(stderr, "spool edit: the construction scene has no EditorSession or LevelCreator\n");
        return 4;
    }
    session->levelFile = file.string();
    if (source)
        if (std::string e = session->Load(*creator, *source); !e.empty()) {
            std::fprintf(stderr, "spool edit: %s\n", e.c_str());
            return 4;
        }
    while (!window->shouldClose()) {
        window->RunFrame(*editor.runtime(), editor.render());
        window->SetLevelName("Editing " + file.filename().string());
    }
    return 0;
}

}  // namespace spool
