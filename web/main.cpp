// The browser build's entry: boots the game on the page's canvas, keeps progress in the
// browser's storage and plays in the browser's animation frames. A few exported queries let the
// page (and its tests) read the game's state.
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Scripts/LevelsController.h"
#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "mesh-deformation/DeformableSystem.h"
#include "platform/backend/audio/OpenAlAudioOutput.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/web/LocalStorage.h"
#include "platform/backend/web/WebKeyValueStore.h"
#include "platform/backend/web/WebPage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace spool;

/// The running game; it lives as long as the page.
struct WebGame {
    std::unique_ptr<WebPage> page;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<OpenAlAudioOutput> audio;
    /// performance.now() (ms since the page began loading) when the program started, when the
    /// game had booted, at the end of the first frame drawn, and of the first frame in which the
    /// level could be played.
    double mainMs = 0;
    double bootedMs = 0;
    double firstFrameMs = 0;
    double firstPlayableMs = 0;
    std::string reply;  // the text the last query handed out
};

WebGame game;

/// A screen point of the frame (device pixels, origin bottom-left) in the page's CSS pixels
/// from the canvas's top left, as touch events give them.
nlohmann::json ToPagePoint(float x, float y) {
    const double ratio = game.page->pixelRatio();
    return nlohmann::json::array({x / ratio, (game.page->framebufferHeight() - y) / ratio});
}

const char* Reply(const nlohmann::json& value) {
    game.reply = value.dump();
    return game.reply.c_str();
}

void Frame(double now) {
    game.page->RunFrame(*game.host->runtime(), game.host->render());
    if (!game.host->contentError().empty()) {
        // As the desktop game quits on bad content, the page stops and says why.
        WebPage::StopFrames();
        WebPage::ShowError("Spool: " + game.host->contentError());
        return;
    }
    if (game.firstFrameMs == 0) game.firstFrameMs = now;
    LevelsController* levels = LevelsController::instance.get();
    if (game.firstPlayableMs == 0 && levels && levels->IsGameStarted) game.firstPlayableMs = now;
}

}  // namespace

extern "C" {

/// The game's state as `spool sim` dumps it (JSON text, valid until the next query).
const char* spool_dump() {
    if (!game.host) return "null";
    return Reply(DumpState(*game.host));
}

/// Where hinge `n` (as the dump numbers them) shows, as [x, y] CSS pixels from the canvas's top
/// left; null when there is no such hinge.
const char* spool_hinge_point(int n) {
    if (!game.host) return "null";
    const nlohmann::json pivots = DumpState(*game.host)["pivots"];
    if (!pivots.is_array() || n < 0 || n >= int(pivots.size()) || !pivots[n].contains("screen")) return "null";
    const nlohmann::json& screen = pivots[n]["screen"];
    return Reply(ToPagePoint(screen[0].get<float>(), screen[1].get<float>()));
}

/// The centre of the active UI element called `name`, as [x, y] CSS pixels from the canvas's top
/// left; null when no such element shows.
const char* spool_button_point(const char* name) {
    if (!game.host) return "null";
    GameObject* object = GameObject::Find(name);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return "null";
    const Vector4 r = rect->ScreenRect(game.page->framebufferWidth(), game.page->framebufferHeight());
    return Reply(ToPagePoint(r.x + r.z / 2, r.y + r.w / 2));
}

/// The sound output's WebAudio state ("suspended", "running", ...) as a JSON string.
const char* spool_sound_state() {
    return Reply(WebPage::SoundState());
}

/// Frame timings: frames run, frames presented and frames that kept the canvas's last image,
/// the last and mean game update and the mean frame interval (ms), the moments of the start,
/// the booted game, the first frame and the first playable frame (ms since the page began
/// loading), the drawing buffer's size and whether the kernels use wasm SIMD.
const char* spool_frame_stats() {
    if (!game.page) return "null";
    const WebFrameStats& s = game.page->stats();
    return Reply({{"frames", s.frames},
                  {"updateMs", s.updateMs},
                  {"meanUpdateMs", s.meanUpdateMs},
                  {"meanFrameMs", s.meanFrameMs},
                  {"presented", s.presented},
                  {"kept", s.kept},
                  {"mainMs", game.mainMs},
                  {"bootedMs", game.bootedMs},
                  {"firstFrameMs", game.firstFrameMs},
                  {"firstPlayableMs", game.firstPlayableMs},
                  {"width", game.page->framebufferWidth()},
                  {"height", game.page->framebufferHeight()},
                  {"simd", bool(SPOOL_WEB_SIMD)}});
}

}  // extern "C"

int main() {
    game.mainMs = WebPage::now();
    // The browser gives one thread: the deformation runs on it alone.
    DeformableSystem::SetWorkerCount(0);
    WebPageOptions options;
    options.renderer.fontPath = "/content/fonts/DejaVuSans.ttf";
    std::string error;
    game.page = WebPage::Open(options, error);
    if (!game.page) {
        WebPage::ShowError("Spool cannot start: " + error);
        return 1;
    }
    HostOptions host;
    host.contentDir = "/content";
    host.width = game.page->framebufferWidth();
    host.height = game.page->framebufferHeight();
    game.host = std::make_unique<GameHost>(host, std::make_unique<WebKeyValueStore>(std::make_unique<LocalStorage>()));
    if (std::string e = game.host->Boot(); !e.empty()) {
        WebPage::ShowError("Spool: " + e);
        return 4;
    }
    // A long session must not keep every line in memory, and the browser's console shows only
    // warnings and errors: the game logs a line at every frame of a touch.
    Log::SetCaptureEnabled(false);
    Log::SetConsoleMode(ConsoleMode::Quiet);
    // WebAudio starts suspended; the sound system resumes it at the player's first touch.
    game.audio = std::make_unique<OpenAlAudioOutput>();
    game.host->SetAudioOutput(game.audio.get());
    game.host->SetRenderBackend(&game.page->renderer());
    game.host->SetTouchSource(&game.page->touchSource());
    game.bootedMs = WebPage::now();
    WebPage::RunForever([] { Frame(game.page->now()); });
    return 0;
}
