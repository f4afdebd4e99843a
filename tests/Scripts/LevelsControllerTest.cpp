// Progression: first run and returning player, challenge slots, the wrap over the last
// templates, win, restart, skip and step back.
#include "FlowTestScene.h"
#include "Scripts/ImageChange.h"
#include "platform/render/Sprite.h"
#include "platform/serialize/Controls.h"

namespace spool::flowtest {
namespace {

// The store starts empty here, so the values below are the ones the controller writes itself on
// its first start.
TEST_F(FlowTest, FirstRunWritesDefaultsAndBuildsTheFirstRegularLevel) {
    Boot();
    ASSERT_NE(controller(), nullptr);
    // Counters and flags start at 1, while the template indices checked below start at 0. So
    // "Level 1" on screen is template "Level0".
    for (const char* key : {"LevelCounter", "ChallengeCounter", "CompletedChallengeID", "FirstLevel",
                            "FirstPicture", "SecondPicture"})
        EXPECT_EQ(store.GetInt(key), 1) << key;
    EXPECT_EQ(store.GetInt("LevelNum"), 0);
    EXPECT_EQ(store.GetInt("ChallengeNum"), 0);
    EXPECT_FALSE(store.HasKey("PictureID"));
    EXPECT_EQ(controller()->foldsAmount, 0);
    EXPECT_FALSE(controller()->isChallenge);
    EXPECT_EQ(BuiltTemplate(), "Level0");
    EXPECT_EQ(CounterText(), "Level 1");
    EXPECT_FALSE(controller()->MovesCounterText->gameObject()->activeSelf());
}

// Counter and index differ by one, as in real play: counter 4 shows "Level 4" and index 3 builds
// "Level3". The challenge pair is 2 and 1 in the same way.
TEST_F(FlowTest, ReturningPlayerResumesTheStoredLevel) {
    StoreProgress(4, 3, 2, 1, 1);
    Boot();
    EXPECT_EQ(controller()->levelCounter, 4);
    EXPECT_EQ(controller()->levelNum, 3);
    EXPECT_EQ(controller()->challengeCounter, 2);
    EXPECT_EQ(controller()->challengeNum, 1);
    EXPECT_EQ(controller()->foldsAmount, 3);  // "FirstLevel" 0: the tutorial is over
    EXPECT_EQ(BuiltTemplate(), "Level3");
    EXPECT_EQ(CounterText(), "Level 4");
}

// With a period of 5 the slots fall on counters 6, 11 and 16, one past each multiple of 5. A slot
// whose counter already stands in "CompletedChallengeID" gives a regular level instead, as {6, 6}
// and {16, 16} show.
TEST_F(FlowTest, ChallengeSlotsComeEveryFifthCounterOnceEach) {
    struct Case {
        int counter;
        int completedChallengeId;
        bool challenge;
    };
    const Case cases[] = {{1, 1, false}, {5, 1, false}, {6, 1, true},   {6, 6, false},
                          {7, 6, false}, {11, 6, true}, {16, 11, true}, {16, 16, false}};
    // Each pass empties the store and loads the scene again, so no case inherits the ID written by
    // the one before. The level index stays at 3; just the counter and the ID vary.
    for (const Case& c : cases) {
        ClearStore();
        StoreProgress(c.counter, 3, 1, 0, c.completedChallengeId);
        Boot();
        EXPECT_EQ(controller()->isChallenge, c.challenge) << "counter " << c.counter;
        // The ID is written when the challenge is announced, before it is accepted or won: counter
        // 6 with stored ID 1 leaves 6 in the store after one frame. This is what makes a slot come
        // once.
        EXPECT_EQ(store.GetInt("CompletedChallengeID"), c.challenge ? c.counter : c.completedChallengeId);
        EXPECT_EQ(controller()->challengeScreen->activeSelf(), c.challenge);
    }
}

// Forty frames are two thirds of a second, so the checks show that waiting alone does not start
// the challenge. The start event must not be sent before the player accepts either.
TEST_F(FlowTest, AChallengeIsAnnouncedAndStartsOnlyWhenThePlayerAccepts) {
    StoreProgress(6, 5);
    Boot(40);
    EXPECT_TRUE(controller()->isChallenge);
    EXPECT_FALSE(controller()->IsGameStarted);
    EXPECT_EQ(BuiltTemplate(), "");  // nothing built while the panel waits
    EXPECT_TRUE(controller()->MovesCounterText->gameObject()->activeSelf());
    EXPECT_EQ(controller()->MovesCounterText->text, "3 moves");
    EXPECT_TRUE(LevelEvents().empty());

    AcceptChallenge();
    EXPECT_EQ(BuiltTemplate(), "Challenge0");
    EXPECT_EQ(CounterText(), "Challenge 1");
    EXPECT_TRUE(MainLevel::Current->challenge);
    EXPECT_EQ(LevelEvents(), (std::vector<std::string>{"LevelStart"}));
    EXPECT_FALSE(controller()->startChallenge);
}

// Winning moves the challenge pair on, index 0 to 1 and counter 1 to 2, but leaves level counter 6
// and index 5 alone. The slot at 6 is spent by then, so the same counter now builds "Level5".
TEST_F(FlowTest, AWonChallengeTakesNoLevelNumberOfItsOwn) {
    StoreProgress(6, 5);
    Boot();
    AcceptChallenge();
    // This helper returns once the won level stops being in play; the wait after it covers the
    // next level sliding in.
    WinAndContinue();
    UntilPlayable();
    EXPECT_FALSE(controller()->isChallenge);
    EXPECT_EQ(controller()->levelCounter, 6);
    EXPECT_EQ(controller()->levelNum, 5);
    EXPECT_EQ(BuiltTemplate(), "Level5");
    EXPECT_EQ(controller()->challengeCounter, 2);
    EXPECT_EQ(store.GetInt("ChallengeNum"), 1);
    EXPECT_EQ(store.GetInt("LevelCounter"), 6);
}

// A restart spends the slot without moving the challenge pair, so "Challenge0" is still the next
// one in line while counter 6 now gives its regular level.
TEST_F(FlowTest, AFailedOrRestartedChallengeGivesTheRegularLevelWithTheSameCounter) {
    StoreProgress(6, 5);
    Boot();
    AcceptChallenge();
    controller()->RestartLevel(true);  // the lose screen's restart
    Frames(1);
    UntilPlayable();
    EXPECT_FALSE(controller()->isChallenge);
    EXPECT_EQ(controller()->levelCounter, 6);
    EXPECT_EQ(BuiltTemplate(), "Level5");
    EXPECT_EQ(controller()->challengeNum, 0);
    EXPECT_EQ(controller()->challengeCounter, 1);
}

// Ten templates with repeatLastLevels 2 leave indices 8 and 9 to repeat: after 9 the index goes
// back to 10 - 2 = 8. The counter never wraps, so the sixth level built is "Level8" again under
// counter 13.
TEST_F(FlowTest, PlayAfterTheLastTemplateCyclesThroughTheLastTwo) {
    // Must be set before Boot, which copies the spec into the controller. With the usual period,
    // counter 11 would be a challenge slot and break the run of regular levels.
    spec.challengeEveryN = 1;  // no challenge slots
    StoreProgress(8, 7);
    Boot();
    UntilPlayable();
    std::vector<std::string> built{BuiltTemplate()};
    std::vector<int> counters{controller()->levelCounter};
    for (int i = 0; i < 5; ++i) {
        WinAndContinue();
        UntilPlayable();
        built.push_back(BuiltTemplate());
        counters.push_back(controller()->levelCounter);
    }
    EXPECT_EQ(built, (std::vector<std::string>{"Level7", "Level8", "Level9", "Level8", "Level9", "Level8"}));
    EXPECT_EQ(counters, (std::vector<int>{8, 9, 10, 11, 12, 13}));
}

// Index 37 lies far past the ten templates. The checks accept either repeated index, 8 or 9, and
// do not fix which one a bad value maps to.
TEST_F(FlowTest, ADamagedStoredIndexStaysInsideTheCycle) {
    spec.challengeEveryN = 1;
    StoreProgress(40, 37);
    Boot();
    EXPECT_GE(controller()->levelNum, 8);
    EXPECT_LE(controller()->levelNum, 9);
    EXPECT_NE(BuiltTemplate(), "");
}

// A skip differs from a win: the challenge index moves to 1 but the challenge counter stays at 1,
// and the level counter goes from 6 to 7. Since 7 is no slot, "Level6" follows at once.
TEST_F(FlowTest, SkippingAChallengeSkipsTheLevelAfterItToo) {
    StoreProgress(6, 5);
    Boot();
    AcceptChallenge();
    controller()->NextLevelButton();
    Frames(1);
    EXPECT_EQ(store.GetInt("ChallengeNum"), 1);
    EXPECT_EQ(store.GetInt("ChallengeCounter"), 1);
    EXPECT_EQ(store.GetInt("LevelCounter"), 7);
    UntilPlayable();
    EXPECT_FALSE(controller()->isChallenge);
    EXPECT_EQ(BuiltTemplate(), "Level6");
}

// The step back is stored unclamped, as index -1 and counter 0. The next start brings both back
// into range, which is why the controller is read after one more frame.
TEST_F(FlowTest, SteppingBackFromTheFirstLevelRestartsAtLevelOne) {
    Boot();
    controller()->PreviousLevel();
    EXPECT_EQ(store.GetInt("LevelNum"), -1);
    EXPECT_EQ(store.GetInt("LevelCounter"), 0);
    Frames(1);
    EXPECT_EQ(controller()->levelNum, 0);
    EXPECT_EQ(controller()->levelCounter, 1);
    EXPECT_EQ(BuiltTemplate(), "Level0");
}

TEST_F(FlowTest, SteppingBackGoesToThePreviousLevel) {
    StoreProgress(4, 3);
    Boot();
    controller()->PreviousLevel();
    Frames(1);
    EXPECT_EQ(controller()->levelCounter, 3);
    EXPECT_EQ(BuiltTemplate(), "Level2");
}

// Empty template lists are the way to get a running controller with no level built.
TEST_F(FlowTest, DebugNextLevelWithoutALevelSaysItIsLoading) {
    spec.levels = 0;
    spec.challenges = 0;
    Boot();
    EXPECT_EQ(BuiltTemplate(), "");
    controller()->DebugNextLevel();
    auto log = Log::Captured();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, "Level is loading");
}

// Compares the object itself and not its name, since a rebuilt copy of "Level0" would carry the
// same name.
TEST_F(FlowTest, SettingNoLevelKeepsTheCurrentOne) {
    Boot();
    Ref<GameObject> before = controller()->currentLevel;
    controller()->SetLevel(nullptr);
    EXPECT_EQ(controller()->currentLevel, before);
    EXPECT_EQ(Log::Captured().back().text, "You are trying to set null to a new level");
}

TEST_F(FlowTest, TheChallengeLookFollowsTheLevelKind) {
    Boot();
    controller()->challengeUIColor = Color(1, 0, 0);
    controller()->defaultUIColor = Color(0, 0, 1);
    controller()->ChangeEnvironment(true);
    EXPECT_EQ(controller()->levelCounterText->color, Color(1, 0, 0));
    EXPECT_EQ(controller()->replayButton->color, Color(1, 0, 0));
    controller()->ChangeEnvironment(false);
    EXPECT_EQ(controller()->levelCounterText->color, Color(0, 0, 1));
}

// No scene is booted, so the controls have to be found without a live controller.
TEST_F(FlowTest, TheControlsAreRegisteredUnderTheirNames) {
    for (const char* name : {"NextLevel", "RestartLevel", "NextLevelButton", "PreviousLevel", "WinButton",
                             "OnWin", "OnLose", "DebugNextLevel", "StartChallenge"})
        EXPECT_NE(Controls::Find("LevelsController", name), nullptr) << name;
}

}  // namespace
}  // namespace spool::flowtest

namespace spool::flowtest {
namespace {

// Despite their names, startChallengeScreenPos is the place in view and targetChallengeScreenPos
// the hidden one, 2000 units lower. The panel rises from the second to the first and drops back
// after the player accepts.
TEST_F(FlowTest, TheChallengePanelRisesIntoViewAndLeavesWithoutTheMovesCounter) {
    StoreProgress(6, 5);
    Boot();
    Transform* panel = controller()->challengeScreen->transform();
    const Vector3 shown = controller()->startChallengeScreenPos;
    EXPECT_NEAR(controller()->targetChallengeScreenPos.y, shown.y - 2000, 1e-3);
    EXPECT_EQ(controller()->MovesCounterText->transform()->parent(), panel);  // travels with the panel
    Frames(40);
    EXPECT_NEAR(glm::distance(panel->localPosition(), shown), 0, 1e-3);
    AcceptChallenge();
    Frames(40);
    EXPECT_NEAR(panel->localPosition().y, shown.y - 2000, 1e-3);
    // The counter has moved from the panel to the panel's parent, so it stays on screen for the
    // challenge while the panel drops away.
    EXPECT_EQ(controller()->MovesCounterText->transform()->parent(), panel->parent());
}

// The challenge look also hides the button, yet its sprite must change all the same. Two separate
// Sprite objects let the pointer comparison tell the looks apart.
TEST_F(FlowTest, TheReplayButtonSwitchesItsLookWithTheLevelKind) {
    Boot();
    auto* change = controller()->replayButton->gameObject()->AddComponent<ImageChange>();
    change->defaultImage = std::make_shared<Sprite>();
    change->challengeImage = std::make_shared<Sprite>();
    controller()->ChangeRastartButton(true);
    EXPECT_FALSE(controller()->replayButton->gameObject()->activeSelf());
    EXPECT_EQ(controller()->replayButton->sprite, change->challengeImage);
    controller()->ChangeRastartButton(false);
    EXPECT_TRUE(controller()->replayButton->gameObject()->activeSelf());
    EXPECT_EQ(controller()->replayButton->sprite, change->defaultImage);
}

}  // namespace
}  // namespace spool::flowtest
