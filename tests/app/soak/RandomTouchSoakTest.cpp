// Thousands of random one-finger touches over several levels of the shipped game: nothing may
// crash, input may not stay locked, and every hinge must end in a state its bend agrees with.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Scripts/Anim.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/host/GameHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/Transform.h"
#include "tests/app/host/ShippedGame.h"

using namespace spool;
using namespace spool::sim;

namespace {

using Phase = TouchEvent::Phase;

/// Plays random gestures: taps, swipes, holds and cancels on and beside the hinges, and taps on
/// empty board, with idle gaps of random length between them.
class RandomPlayer {
public:
    // Keeps a reference to the simulator, which must outlive the player. The seed fixes the
    // generator's sequence, but the standard distributions may turn it into other gestures under
    // another standard library.
    RandomPlayer(HeadlessSimHost& sim, unsigned seed) : sim_(sim), rng_(seed) {}

    // Of seven equal chances taps take two and each other gesture one. The point is drawn before
    // the choice, so idling uses up random numbers as well.
    void PlayOneGesture() {
        const Vector2 at = SomewhereToTouch();
        switch (Pick(7)) {
            case 0:
            case 1: Tap(at); break;
            case 2: Swipe(at); break;
            case 3: Hold(at, 1 + Pick(30)); break;
            case 4: Cancel(at); break;
            case 5:  // a second tap while the first fold runs
                Tap(at);
                Tap(SomewhereToTouch());
                break;
            default: Idle(1 + Pick(8)); break;
        }
    }
    // Frames without a touch are not counted in touches_, so idling does not use up the test's
    // touch budget.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) sim_.Step(std::nullopt);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    // Four times in five this is a point within 25 of a hinge on each axis, so some touches land
    // just beside it; otherwise, or when the hinge has no screen point, it is anywhere on the
    // screen. The hinge is projected at each call, so the point follows the hinge's current place.
    // LevelsController::instance must exist.
    Vector2 SomewhereToTouch() {
        const Vector2 screen = sim_.ScreenSize();
        const int hinges = static_cast<int>(LevelsController::instance->levelPivots.size());
        if (hinges > 0 && Pick(5) != 0)
            if (auto p = sim_.PivotScreenPoint(Pick(hinges))) return *p + Vector2(Between(-25, 25), Between(-25, 25));
        return {Between(0, screen.x), Between(0, screen.y)};
    }
    // The one way touches reach the simulator: each event takes one frame and counts as one touch,
    // so a tap counts as two.
    void Touch(Phase phase, Vector2 at) {
        sim_.Step(TouchEvent{phase, at});
        ++touches_;
    }
    void Tap(Vector2 at) {
        Touch(Phase::Began, at);
        Touch(Phase::Ended, at);
    }
    // Moves in equal steps along a straight line. With a length of 100 and 4 steps the moves lie
    // 25, 50, 75 and 100 from the start, and the release comes at the last of them.
    void Swipe(Vector2 from) {
        const float angle = Between(0, 6.2831853f), length = Between(2, 400);
        const Vector2 delta(std::cos(angle) * length, std::sin(angle) * length);
        const int steps = 1 + Pick(8);
        Touch(Phase::Began, from);
        for (int i = 1; i <= steps; ++i) Touch(Phase::Moved, from + delta * (float(i) / float(steps)));
        Touch(Phase::Ended, from + delta);
    }
    void Hold(Vector2 at, int frames) {
        Touch(Phase::Began, at);
        for (int i = 0; i < frames; ++i) Touch(Phase::Stationary, at);
        Touch(Phase::Ended, at);
    }
    // Ends the touch with Cancelled in place of Ended, half the time after a short drag, so the
    // game must let go of a gesture that has no release.
    void Cancel(Vector2 at) {
        Touch(Phase::Began, at);
        if (Pick(2)) Touch(Phase::Moved, at + Vector2(Between(-40, 40), Between(-40, 40)));
        Touch(Phase::Cancelled, at);
    }

    HeadlessSimHost& sim_;
    std::mt19937 rng_;
    int touches_ = 0;

public:
    /// Touch events sent so far.
    int touches() const { return touches_; }
};

class RandomTouchSoak : public ::testing::Test {
protected:
    // The assertion ends the set-up on a failed boot, before the null host is dereferenced.
    void SetUp() override {
        host = spool::testing::BootShippedGame();
        ASSERT_TRUE(host);
        sim = std::make_unique<HeadlessSimHost>(*host);
    }

    static LevelsController& Controller() { return *LevelsController::instance; }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    /// Steps until a level may be played, starting a challenge when its screen asks.
    bool ReachPlayableLevel() {
        // Gives up after 600 frames. The state is tested before each step, so a level that is
        // ready at once costs none.
        for (int i = 0; i < 600; ++i) {
            if (Shown(Controller().challengeScreen)) sim->Press("LevelsController.StartChallenge");
            if (Controller().IsGameStarted && !AnimationsRun()) return true;
            sim->Step(std::nullopt);
        }
        return false;
    }
    bool AnimationsRun() const {
        // Data still waiting in CompleteData counts as running too, even when no flag is set.
        return Anim::isAnimated || Anim::isFolding || Anim::isCompleting || Anim::isCompletingQueue ||
               Anim::coroutine.IsRunning() || (Anim::instance && !Anim::instance->CompleteData.empty());
    }
    // The shaking of a bend is not covered by AnimationsRun, so Settle asks for it separately;
    // otherwise the hinge angles could be measured in the middle of a shake.
    bool SomeBendWiggles() const {
        for (const Ref<RotatePivot>& hinge : LevelsController::instance->levelPivots)
            if (hinge && hinge->myBend() && hinge->myBend()->isShaking) return true;
        return false;
    }
    /// Steps without touching until every animation has ended; false if they never do.
    bool Settle(int maxFrames) {
        // A started game is required as well as stillness, so a pause while a level is still
        // loading does not count as settled.
        for (int i = 0; i < maxFrames; ++i) {
            if (!AnimationsRun() && !SomeBendWiggles() && LevelsController::instance->IsGameStarted) return true;
            sim->Step(std::nullopt);
        }
        return false;
    }
    // Call this after Settle, since the angles of a running fold match neither state. A failed
    // ASSERT_NE leaves this helper but not the test, and the hinges after it go unchecked.
    void ExpectEveryHingeAgreesWithItsBend() {
        for (const Ref<RotatePivot>& ref : LevelsController::instance->levelPivots) {
            RotatePivot* hinge = ref.get();
            if (!hinge || hinge->IsRootPivot() || !hinge->gameObject()->activeInHierarchy()) continue;
            BendDeformer* bend = hinge->myBend();
            ASSERT_NE(bend, nullptr) << hinge->transform()->Path();
            const float z = hinge->transform()->localEulerAngles().z;
            if (hinge->Folded) {
                // A fold may turn either way, so both -180 and 180 are accepted for the bend.
                EXPECT_NEAR(std::abs(bend->Angle()), 180.0f, 0.01f) << hinge->transform()->Path();
                EXPECT_NEAR(z, 180.0f, 0.01f) << hinge->transform()->Path();
            } else {
                EXPECT_NEAR(bend->Angle(), 0.0f, 0.01f) << hinge->transform()->Path();
                // Euler angles wrap, so an open hinge may read just under 360: 359.995 gives
                // min(359.995, 0.005) = 0.005 and passes.
                EXPECT_NEAR(std::min(z, 360.0f - z), 0.0f, 0.01f) << hinge->transform()->Path();
            }
        }
    }

    // Declared before sim, which is built on it, so that it is destroyed after it.
    std::unique_ptr<GameHost> host;
    std::unique_ptr<HeadlessSimHost> sim;
};

}  // namespace

// Each round reaches a playable level, plays up to its share of touches, settles, checks and
// counts the hinges and strips, then moves on. The cap of 40 rounds stops a run whose levels end
// after few touches; the touch total checked at the end then fails.
TEST_F(RandomTouchSoak, RandomTouchesNeverLockInputOrBreakAHinge) {
    constexpr int kTouches = 3000, kTouchesPerRound = 400, kMostRounds = 40;
    RandomPlayer player(*sim, 20261223);
    int openHinges = 0, strips = 0, rounds = 0;
    while (player.touches() < kTouches && rounds++ < kMostRounds) {
        SCOPED_TRACE("level counter " + std::to_string(LevelsController::instance->levelCounter));
        ASSERT_TRUE(ReachPlayableLevel()) << "the level never became playable";
        // The limit is tested between gestures, so a round may overshoot it: a hold of 30 frames
        // begun at touch 399 ends the round at 431.
        const int until = player.touches() + kTouchesPerRound;
        while (player.touches() < until && !MainLevel::IsGroupCompleted && !Shown(Controller().loseScreen))
            player.PlayOneGesture();
        ASSERT_TRUE(Settle(60 * 30)) << "animations still run 30 s after the last touch";
        EXPECT_FALSE(Anim::isFolding) << "input is locked";
        ExpectEveryHingeAgreesWithItsBend();
        // Counted before the button press below, which leaves this level and its hinges and lines
        // behind.
        for (const Ref<RotatePivot>& hinge : Controller().levelPivots)
            openHinges += hinge && !hinge->IsRootPivot() && !hinge->Folded;
        for (const Ref<Line>& line : Controller().lines) strips += line && line->peeled;
        // On to the next level: the win screen's continue after a won level, another try after
        // a lost challenge, the skip otherwise.
        if (MainLevel::IsGroupCompleted)
            sim->Press("LevelsController.NextLevel");
        else if (Shown(Controller().loseScreen))
            sim->Press("LevelsController.RestartLevel");
        else
            sim->Press("LevelsController.NextLevelButton");
        // ReachPlayableLevel looks at the state before it steps, so without these frames it could
        // accept what is left of the old level.
        player.Idle(2);
    }
    // The soak only means something if the random touches really played.
    EXPECT_GE(player.touches(), kTouches);
    EXPECT_GT(openHinges + strips, 20);
    // Checked apart from the sum, which open hinges alone could satisfy without a single strip
    // having been peeled.
    EXPECT_GT(strips, 5);
}
