// Random play on screens of several shapes and at several frame rates that also presses every
// control the player can see, in turn, between random touches: nothing may crash, no button
// may be left unpressed for want of showing, and the game must always come back to a playable
// level with its animations ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "Scripts/Anim.h"
#include "Scripts/LevelsController.h"
#include "app/host/GameHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

using namespace spool;
using namespace spool::sim;

namespace {

// One case of the soak. The frame time is in seconds; it also sets how many rounds are played and
// how many frames the final wait may take.
struct Screen {
    const char* name;
    int width, height;
    float frameTime;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen; without it a failing case would print its parameter as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.width << "x" << screen.height << " at " << 1 / screen.frameTime << " frames a second";
}

// The name becomes the last part of the test's name, so each must be unique and made of letters,
// digits or underscores. Sliver pairs an extreme shape with frames of 0.1 s, ten a second.
const Screen kScreens[] = {
    {"Phone60", 1080, 1920, 1.0f / 60},
    {"TallPhone30", 720, 1600, 1.0f / 30},
    {"Tablet120", 1536, 2048, 1.0f / 120},
    {"Landscape", 1920, 1080, 1.0f / 60},
    {"Sliver", 16, 8192, 0.1f},
};

class ControlSoak : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        Log::SetConsoleMode(ConsoleMode::Off);
        HostOptions options;
        options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.frameTime = GetParam().frameTime;
        options.developer = true;  // the debug controls are on screen to be pressed too
        game = std::make_unique<GameHost>(options);
        ASSERT_EQ(game->Boot(), "");
        sim = std::make_unique<HeadlessSimHost>(*game);
        sim->Step(std::nullopt);
    }

    // Gathered afresh on each call, since the raw pointers may not outlive a later frame: use the
    // list before the next Step.
    std::vector<Button*> VisibleButtons() {
        std::vector<Button*> buttons;
        for (const auto& root : game->runtime()->activeScene().roots())
            for (Button* button : root->GetComponentsInChildren<Button>(false))
                if (button->interactable && button->gameObject()->activeInHierarchy()) buttons.push_back(button);
        return buttons;
    }
    static bool AnimationsRun() {
        return Anim::isAnimated || Anim::isFolding || Anim::isCompleting || Anim::isCompletingQueue ||
               Anim::coroutine.IsRunning();
    }
    // n must be at least 1, as the range 0 to n - 1 may not be empty; RandomTouch checks for zero
    // hinges first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) sim->Step(std::nullopt);
    }
    // Two times in three the touch aims at a random hinge, if there is one and it has a screen
    // point; otherwise the point drawn first stands. Half the touches also drag by up to 300 on
    // each axis, perhaps off the screen, and the release is back at the start.
    void RandomTouch() {
        const Vector2 size = sim->ScreenSize();
        Vector2 at(Between(0, size.x), Between(0, size.y));
        const int hinges = LevelsController::instance ? int(LevelsController::instance->levelPivots.size()) : 0;
        if (hinges > 0 && Pick(3) != 0)
            if (auto p = sim->PivotScreenPoint(Pick(hinges))) at = *p;
        sim->Step(TouchEvent{TouchEvent::Phase::Began, at});
        if (Pick(2)) sim->Step(TouchEvent{TouchEvent::Phase::Moved, at + Vector2(Between(-300, 300), Between(-300, 300))});
        sim->Step(TouchEvent{TouchEvent::Phase::Ended, at});
    }
    /// Steps until the game is playable and idle (a challenge screen is answered); false if never.
    bool ComesBackToPlay(int maxFrames) {
        // The state is tested before each step, so a game that is already idle passes without a
        // frame.
        for (int i = 0; i < maxFrames; ++i) {
            LevelsController* controller = LevelsController::instance.get();
            if (controller && controller->challengeScreen && controller->challengeScreen->activeInHierarchy())
                sim->Press("LevelsController.StartChallenge");
            if (controller && controller->IsGameStarted && !AnimationsRun()) return true;
            sim->Step(std::nullopt);
        }
        return false;
    }

    // Declared before sim, which is built on it: members are destroyed in reverse order, so sim
    // goes first.
    std::unique_ptr<GameHost> game;
    std::unique_ptr<HeadlessSimHost> sim;
    std::mt19937 rng{20261225};
};

TEST_P(ControlSoak, EveryVisibleControlIsPressedAmidRandomPlayAndTheGameComesBackToPlay) {
    std::set<std::string> seen, pressed;
    size_t turn = 0;
    constexpr float kGameSeconds = 25;  // about four frames a round
    // Slow frames get fewer rounds: 25 / 0.1 / 4 gives 62 on Sliver, while 120 frames a second
    // would give about 750 and is cut to 400.
    const int rounds = std::min(400, int(kGameSeconds / GetParam().frameTime / 4));
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Button*> buttons = VisibleButtons();
        // Keyed by path, not pointer, so a control that is destroyed and made again under the same
        // path counts as the same one.
        for (Button* button : buttons) seen.insert(button->transform()->Path());
        if (!buttons.empty() && round % 5 == 0) {
            // The turn runs on across rounds while the list may change. Sliver's 62 rounds leave
            // 13 presses (rounds 0, 5, ... 60), which must cover every path seen.
            Button* button = buttons[turn++ % buttons.size()];
            pressed.insert(button->transform()->Path());
            button->Click();
        } else {
            RandomTouch();
        }
        Frames(1 + Pick(6));
        ASSERT_TRUE(game->contentError().empty()) << game->contentError();
    }
    // Every control that showed was pressed at least once while it showed.
    for (const std::string& path : seen) EXPECT_TRUE(pressed.contains(path)) << path << " showed but was never pressed";
    // The check above passes on an empty set; this floor makes sure that controls did show.
    EXPECT_GE(pressed.size(), 3u);
    EXPECT_TRUE(ComesBackToPlay(int(30 / GetParam().frameTime))) << "the game never became playable again";
    RecordProperty("controls pressed", int(pressed.size()));
    std::cout << pressed.size() << " controls pressed over " << rounds << " rounds\n";
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlSoak, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
