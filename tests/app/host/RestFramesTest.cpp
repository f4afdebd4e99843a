// A board at rest draws no frame; each kind of change draws on the frame it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/TouchController.h"
#include "app/host/GameHost.h"
#include "app/solve/LevelSession.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "tests/platform/render/KeepingBackend.h"

using namespace spool;
using spool::testing::KeepingBackend;

namespace {


// The backend is declared before the game and so outlives it. The helpers count frames by stepping
// the game, so each call moves the game on as well.
struct RestFramesTest : ::testing::Test {
    KeepingBackend backend;
    std::unique_ptr<GameHost> game;

    void SetUp() override {
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        options.width = 270;
        options.height = 480;
        game = std::make_unique<GameHost>(options);
        LevelSession::SeedStore(game->store(), {"Level03", false, 2, 5});
        ASSERT_EQ(game->Boot(), "");
        game->SetRenderBackend(&backend);
        // Steps at least 300 frames even if the level starts sooner, and at most 600: a level
        // started at frame 100 still runs to 300, one started at 400 stops there.
        for (int i = 0; i < 600 && (i < 300 || !LevelsController::instance->IsGameStarted); ++i) game->Step();
        ASSERT_TRUE(LevelsController::instance->IsGameStarted);
        Hints(false);
    }
    // gtest calls this even when SetUp failed, so the game may still be null.
    void TearDown() override {
        if (game) game->SetRenderBackend(nullptr);
    }
    // Zeroing the timer makes the idle wait start anew, so a hint is never due from time spent
    // before the call.
    static void Hints(bool on) {
        TouchController::instance->hideHints = !on;
        TouchController::instance->timer = 0;
    }
    /// Frames drawn over the next `frames` frames.
    long Drawn(int frames) {
        const long before = game->render().framesRendered();
        for (int i = 0; i < frames; ++i) game->Step();
        return game->render().framesRendered() - before;
    }
    /// Frames until a frame is drawn (the drawing one included), or -1 within `limit`.
    int FramesUntilDrawn(int limit) {
        // Steps one frame at a time and stops right after the one that drew, so a change seen on
        // the very next frame gives 1.
        for (int i = 1; i <= limit; ++i)
            if (Drawn(1) == 1) return i;
        return -1;
    }
    Vector2 ScreenPointOf(const RotatePivot& hinge) const {
        const Vector3 p = Camera::main()->WorldToScreenPoint(hinge.transform()->position());
        return {p.x, p.y};
    }
};

}  // namespace

TEST_F(RestFramesTest, ABoardAtRestDrawsNothingAndEachChangeDrawsOnTheFrameItShows) {
    EXPECT_EQ(Drawn(120), 0) << "two seconds at rest, no hint due: no frame drawn";

    Hints(true);  // after three idle seconds the hint wiggles a hinge
    // Three seconds are 180 frames at 60 a second; 170 leaves a little slack. If no hint comes
    // within 300 frames the result is -1, which fails the same check.
    const int untilHint = FramesUntilDrawn(300);
    EXPECT_GE(untilHint, 170) << "not before the hint is due";
    EXPECT_GT(Drawn(10), 5) << "the wiggle draws while it plays";
    Hints(false);
    Drawn(120);  // the wiggle ends
    EXPECT_EQ(Drawn(60), 0) << "and the board is at rest again";

    // The changes run in this order on one game and are not undone, so each starts from the board
    // the one before it left.
    const struct {
        const char* change;
        std::function<void()> apply;
        int frames;  // the frame on which the change shows
    } changes[] = {
        {"the level title shows another number",
         [] { LevelsController::instance->levelCounterText->text = "Level 77"; }, 1},
        {"a folded hinge's bend is set by hand (its strip is deformed anew)",
         [] {
             for (const Ref<RotatePivot>& h : LevelsController::instance->levelPivots)
                 if (h && h->Folded && h->myBend()) h->myBend()->angle -= 20;
         },
         1},
        {"a strip is moved by hand",
         [] {
             Transform* strip = LevelsController::instance->lines.front()->transform();
             strip->SetPosition(strip->position() + Vector3(0.2f, 0, 0));
         },
         1},
        {"a finger touches a hinge and lifts (a fold starts)",
         [this] {
             RotatePivot* hinge = nullptr;
             for (const Ref<RotatePivot>& h : LevelsController::instance->levelPivots)
                 if (h && h->Folded && h->CanMove(true)) hinge = h.get();
             // A failed ASSERT leaves this lambda only; the loop below would still go on to count
             // frames.
             ASSERT_NE(hinge, nullptr);
             const Vector2 at = ScreenPointOf(*hinge);
             game->touches().Force(TouchPhase::Began, at);
             // The touch's first frame is stepped here and goes uncounted. The lift is only
             // queued, so the count starts with the frame that handles it, and the fold must draw
             // by the second.
             game->Step();
             game->touches().Force(TouchPhase::Ended, at);
         },
         2},
    };
    for (const auto& step : changes) {
        step.apply();
        // The limit of 30 is wider than the frames allowed, so a late draw reports its real frame,
        // and -1 is left for a change that never drew.
        const int until = FramesUntilDrawn(30);
        EXPECT_GE(until, 1) << step.change;
        EXPECT_LE(until, step.frames) << step.change;
        // These frames are not checked: a fold or other movement may draw until it ends. Only the
        // 60 after them must draw nothing, which also gives the next change a still board to be
        // measured against.
        Drawn(300);  // whatever it started ends
        Hints(false);
        EXPECT_EQ(Drawn(60), 0) << "at rest after: " << step.change;
    }
}
