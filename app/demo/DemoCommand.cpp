/*
 * Boots the game without a window, plays a fixed script and turns the run into pictures. SimRunner
 * drives RecordingHost, which forwards each step to HeadlessSimHost and reads the rendered frame
 * back at a fixed interval. Captured frames are written as numbered PNG files while the script
 * runs, and a sample of them goes through MakeContactSheet at the end. When no pixels can be read
 * the script still runs, but there are no pictures and no sheet.
 */
#include "app/demo/DemoCommand.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo/ContactSheet.h"
#include "app/host/GameHost.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "platform/log/Log.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderSystem.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

/// What the demo does: the first three levels played by autoplay, the way a player would, each
/// won level followed by a finger held at the picture and the win screen's continue (the
/// script language has no loops). Every
/// sixth frame is kept.
constexpr const char* kDemoScript = R"(
until levels.IsGameStarted == true within 10
seconds 0.5
autoplay
until levels.FillPicture == true within 5
hold screen 1.2
until ui.winScreen == true within 2
seconds 0.5
press LevelsController.NextLevel
until levels.IsGameStarted == false within 3
until levels.IsGameStarted == true within 10
seconds 0.5
autoplay
until levels.FillPicture == true within 5
hold screen 1.2
until ui.winScreen == true within 2
seconds 0.5
press LevelsController.NextLevel
until levels.IsGameStarted == false within 3
until levels.IsGameStarted == true within 10
seconds 0.5
autoplay
seconds 1
)";

/// Captures every `every`-th frame into the output folder and keeps it for the contact sheet.
class RecordingHost final : public sim::ForwardingSimHost {
public:
    RecordingHost(sim::HeadlessSimHost& inner, GameHost& game, fs::path dir, int every)
        : ForwardingSimHost(inner), game_(game), dir_(std::move(dir)), every_(every) {}
    // The step is forwarded first, so a capture shows its result. The counter rises before the
    // test: with every_ = 6 the first picture is taken after step 6 and named frame00006.png.
    // every_ must not be zero.
    void Step(const std::optional<sim::TouchEvent>& t) override {
        ForwardingSimHost::Step(t);
        if (++frames_ % every_ == 0) Capture();
    }
    const std::vector<FramePixels>& kept() const { return kept_; }

private:
    void Capture() {
        RenderBackend* backend = game_.render().backend();
        FramePixels pixels;
        // Without a backend, or when the read fails, this frame is neither written nor kept, and
        // the run goes on.
        if (!backend || !backend->ReadPixels(pixels)) return;
        char name[32];
        std::snprintf(name, sizeof name, "frame%05lld.png", frames_);
        std::string error;
        // A file that cannot be written is only a warning; the frame is still kept for the contact
        // sheet.
        if (!PngWriter::Write((dir_ / name).string(), pixels, error)) Log::Warning(error);
        kept_.push_back(std::move(pixels));
    }

    GameHost& game_;
    fs::path dir_;
    int every_;
    long long frames_ = 0;
    std::vector<FramePixels> kept_;
};

}  // namespace

int DemoCommand(int argc, char** argv) {
    fs::path out = "out/demo";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing --out with no folder after it fails this test and is reported as an unknown
        // argument.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "spool demo: unknown argument '%s'\nusage: spool demo [--out DIR]\n", a.c_str());
            return sim::kBadArguments;
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "spool demo: cannot make the folder '%s'\n", out.string().c_str());
        return sim::kBadArguments;
    }
    Log::SetConsoleMode(ConsoleMode::Quiet);
    HostOptions options;
    options.contentDir = DefaultContentDir();
    options.width = 540;
    options.height = 960;
    options.gpu = true;
    GameHost game(options);
    if (std::string e = game.Boot(); !e.empty()) {
        std::fprintf(stderr, "spool demo: %s\n", e.c_str());
        return sim::kBadContent;
    }
    if (!game.gpu()) std::printf("spool demo: no GPU or software renderer here; the demo runs without pictures\n");
    sim::HeadlessSimHost headless(game);
    // The recorder holds a reference to the game and wraps headless, so both are declared before
    // it and outlive it. The runner must be given this host rather than headless, or nothing would
    // be captured.
    RecordingHost host(headless, game, out, 6);
    sim::SimRunner runner(host, 20000);
    sim::RunResult r = runner.Run(sim::ParseScript(kDemoScript));
    if (r.exitCode != sim::kDone) std::fprintf(stderr, "spool demo: %s\n", r.message.c_str());

    std::vector<FramePixels> picks;
    const auto& kept = host.kept();
    // Integer division makes the sample roughly twelve frames, not exactly: 100 kept frames give a
    // step of 8 and 13 picks, while 23 give a step of 1 and 23 picks. The max matters below twelve
    // frames, where a step of 0 would never end the loop.
    for (size_t i = 0; i < kept.size(); i += std::max<size_t>(1, kept.size() / 12)) picks.push_back(kept[i]);
    if (!picks.empty()) {
        std::string error;
        fs::path sheet = out / "contact-sheet.png";
        if (PngWriter::Write(sheet.string(), MakeContactSheet(picks, 4, 180), error))
            std::printf("spool demo: %zu frames in %s, contact sheet %s\n", kept.size(), out.string().c_str(),
                        sheet.string().c_str());
        else
            std::fprintf(stderr, "spool demo: %s\n", error.c_str());
    }
    // A script that stops for another reason has had its message printed above, yet the command
    // still returns kDone.
    return r.exitCode == sim::kBadContent ? sim::kBadContent : sim::kDone;
}

}  // namespace spool
