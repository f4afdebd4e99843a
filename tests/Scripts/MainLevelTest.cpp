// Inner levels: slide-in, wound strips, steps to the next inner level and to the picture,
// moves and the fail check of a challenge.
#include "FlowTestScene.h"
#include "platform/services/Haptics.h"

namespace spool::flowtest {
namespace {

// Plays inner levels from the first slide-in to the picture or the lose screen. Tests adjust spec
// or the stored progress before Boot, wait with UntilPlayable, then report wound strips through
// LevelsController::OnLineDestroy or spend moves through DecreaseMoves. The last strip of an inner
// level advances LevelsID and the progress row, and after the final inner level it sets
// IsGroupCompleted. Running out of moves is judged on later frames, once the static Anim flags are
// idle. Analytics calls pile up in a shared list, so tests clear it right before the step they
// measure.
class MainLevelTest : public FlowTest {
protected:
    MainLevel* level() { return MainLevel::Current.get(); }
    /// Winds every strip of the inner level in play, as the completion sequence does.
    void WindInnerLevel() {
        // Read once, before the loop, because each reported strip lowers the amount. Asking again
        // in the loop condition would stop early: with three strips the third pass would compare 2
        // < 1 and leave one unwound.
        const int strips = MainLevel::GetLinesAmount(0);
        for (int i = 0; i < strips; ++i) LevelsController::OnLineDestroy();
    }
    std::vector<std::string> AnalyticsCalls() {
        std::vector<std::string> names;
        for (const auto& call : OrvixAnalytics::calls()) names.push_back(call["call"]);
        return names;
    }
};

TEST_F(MainLevelTest, TheFirstInnerLevelSlidesInFromTwentyUnitsLeft) {
    Boot();
    ASSERT_NE(level(), nullptr);
    GameObject* inner = level()->Levels[0].level.get();
    EXPECT_NEAR(inner->transform()->position().x, -20, 1e-4);
    EXPECT_TRUE(inner->activeSelf());
    // The level already stands in the scene, but play starts only after the slide has ended.
    EXPECT_FALSE(controller()->IsGameStarted);
    UntilPlayable();
    EXPECT_NEAR(inner->transform()->position().x, 0, 1e-4);
    EXPECT_FALSE(Anim::isAnimated);
}

TEST_F(MainLevelTest, WindingTheLastStripOfTheOnlyInnerLevelGoesToThePicture) {
    spec.strips = 3;
    Boot();
    UntilPlayable();
    // Removes the events sent while starting, so that the list compared below holds only what
    // winding the strips sends.
    OrvixAnalytics::Clear();
    LevelsController::OnLineDestroy();
    LevelsController::OnLineDestroy();
    EXPECT_FALSE(MainLevel::IsGroupCompleted);
    EXPECT_EQ(MainLevel::GetLinesAmount(0), 1);
    LevelsController::OnLineDestroy();
    EXPECT_TRUE(MainLevel::IsGroupCompleted);
    // The last strip sends a step event and no completion event yet. Its name level_1_1 joins
    // level 1 and inner level 1, both counted from one.
    ASSERT_EQ(AnalyticsCalls(), (std::vector<std::string>{"LevelStep"}));
    EXPECT_EQ(OrvixAnalytics::calls()[0]["args"]["LevelCollection1"], "level_1_1");
    EXPECT_EQ(MainLevel::GetLinesAmount(0), 0);
    ASSERT_FALSE(Haptics::pulses().empty());
    EXPECT_EQ(Haptics::pulses().back().strength, HapticStrength::Heavy);
    for (auto& line : level()->AllLines) EXPECT_FALSE(line->gameObject()->activeSelf());
}

TEST_F(MainLevelTest, EachCompletedInnerLevelAdvancesTheRowAndSlidesTheNextIn) {
    spec.innerLevels = {3};
    spec.movesPerInnerLevel = 4;
    Boot();
    UntilPlayable();
    GroupProgress* row = GroupProgress::instance.get();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->items.size(), 3u);
    // After each win the index and the row agree, the finished inner level is hidden and the next
    // one starts at x = -20 with its full 4 moves. Forty frames are enough for it to reach 0.
    for (int inner = 1; inner < 3; ++inner) {
        WindInnerLevel();
        EXPECT_EQ(level()->LevelsID, inner);
        EXPECT_EQ(row->itemID, inner);
        GameObject* shown = level()->Levels[inner].level.get();
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE(level()->Levels[inner - 1].level->activeSelf());
        EXPECT_NEAR(shown->transform()->position().x, -20, 1e-4);
        EXPECT_EQ(controller()->MovesCounterText->text, "4 moves");
        Frames(40);
        EXPECT_NEAR(shown->transform()->position().x, 0, 1e-4);
    }
    WindInnerLevel();
    EXPECT_TRUE(MainLevel::IsGroupCompleted);
}

// Five calls against 3 moves would run out if they counted; in a regular level the number stays 3
// and no lose screen opens.
TEST_F(MainLevelTest, ARegularLevelNeverCountsMoves) {
    Boot();
    UntilPlayable();
    for (int i = 0; i < 5; ++i) level()->DecreaseMoves();
    EXPECT_EQ(level()->GetMoves(), 3);
    Frames(2);
    EXPECT_FALSE(controller()->loseScreen->activeSelf());
}

// Runs a challenge with a single inner level, since regular levels do not count moves. The
// progress has to be stored before Boot, and the analytics are cleared last so that only the
// outcome of the moves is recorded.
class ChallengeMovesTest : public MainLevelTest {
protected:
    void SetUp() override {
        MainLevelTest::SetUp();
        spec.innerLevels = {1};
        StoreProgress(6, 5);
        Boot();
        AcceptChallenge();
        OrvixAnalytics::Clear();
    }
    void UseAllMoves() {
        for (int i = 0; i < spec.movesPerInnerLevel; ++i) level()->DecreaseMoves();
    }
};

TEST_F(ChallengeMovesTest, RunningOutOfMovesLosesOnceTheAnimationsAreIdle) {
    Anim::isAnimated = true;  // the last fold still runs
    UseAllMoves();
    // The counter reaches zero at once; only the loss waits. While isAnimated is set no frame may
    // open the lose screen, and the first frame after it is cleared does.
    EXPECT_EQ(controller()->MovesCounterText->text, "0 moves");
    Frames(3);
    EXPECT_FALSE(controller()->loseScreen->activeSelf());
    Anim::isAnimated = false;
    Frames(1);
    EXPECT_TRUE(controller()->loseScreen->activeSelf());
    ASSERT_EQ(AnalyticsCalls(), (std::vector<std::string>{"LevelFail"}));
    EXPECT_EQ(OrvixAnalytics::calls()[0]["args"]["LevelNum"], 1);
    EXPECT_FALSE(controller()->challengeScreen->activeSelf());
}

TEST_F(ChallengeMovesTest, ALastMoveThatCompletesTheInnerLevelIsNoLoss) {
    Anim::isCompletingQueue = true;  // the last move's strip is on its way to the reel
    UseAllMoves();
    Frames(1);
    // The strip is wound while isCompletingQueue still blocks the fail check. Clearing the flag
    // first would let a frame see zero moves with the strip still unwound.
    WindInnerLevel();
    Anim::isCompletingQueue = false;
    // The won level's camera move to the picture holds the check back until it has ended.
    Frames(2);
    EXPECT_TRUE(Anim::isAnimated);
    Frames(40);
    EXPECT_FALSE(controller()->loseScreen->activeSelf());
    EXPECT_EQ(AnalyticsCalls(), (std::vector<std::string>{"LevelStep"}));
    EXPECT_FALSE(level()->WinLevel);
}

TEST_F(MainLevelTest, AnEarlierInnerLevelsWinDoesNotSaveALaterOneThatRanOutOfMoves) {
    MakeContent();
    // Two inner levels with one strip and one move each, so the second is lost by a single move.
    challengesConfig->Levels[0] = MakeLevelTemplate("Challenge0", 2, 1, 1);
    StoreProgress(6, 5);
    Boot();
    AcceptChallenge();
    WindInnerLevel();  // inner level 1 completed by a move that left moves over
    UntilPlayable();
    // The win of inner level 1 is still flagged while inner level 2 is played, so this flag alone
    // must not cancel a loss.
    EXPECT_TRUE(level()->WinLevel);
    OrvixAnalytics::Clear();
    level()->DecreaseMoves();  // the only move of inner level 2, which does not complete it
    Frames(2);
    EXPECT_TRUE(controller()->loseScreen->activeSelf());
    EXPECT_EQ(AnalyticsCalls(), (std::vector<std::string>{"LevelFail"}));
}

TEST_F(MainLevelTest, StartMovesAndLinesLeftAreNeutralPastTheLastInnerLevel) {
    Boot();
    UntilPlayable();
    EXPECT_EQ(level()->GetStartMoves(), 3);
    controller()->DebugNextLevel();
    // The index now stands one past the only inner level, so there are no start moves to return
    // and -1 is given.
    EXPECT_EQ(level()->GetStartMoves(), -1);
    EXPECT_EQ(MainLevel::GetLinesAmount(0), 0);
    // The argument steps back from the current index: 0 finds no inner level and gives 0, while 1
    // reaches the skipped one with its 2 unwound strips.
    EXPECT_EQ(MainLevel::GetLinesAmount(1), 2);
    EXPECT_FALSE(MainLevel::IsGroupCompleted);  // skipping sets no completion
}

// The same mistake is caught twice: Validate returns a message for the template, and SetLines on a
// live object logs an error and leaves InnerLevels empty.
TEST_F(MainLevelTest, AnEmptyInnerLevelListIsReportedAndRefusedAtLoad) {
    auto root = GameObject::CreateDetached("Broken");
    auto* main = root->AddComponent<MainLevel>();
    main->Levels.clear();
    EXPECT_EQ(main->Validate(), "Levels: the inner levels list is empty");
    Boot();
    GameObject* copy = GameObject::Create("Broken");
    auto* live = copy->AddComponent<MainLevel>();
    live->Levels.clear();
    live->SetLines();
    EXPECT_EQ(Log::Captured().back().text, "Broken's inner levels list is empty");
    EXPECT_TRUE(live->InnerLevels.empty());
}

TEST_F(MainLevelTest, InnerLevelsNeedPositiveMovesAndAStrip) {
    auto levelTemplate = MakeLevelTemplate("L", 2, 1, 3);
    auto* main = levelTemplate->root().GetComponent<MainLevel>();
    EXPECT_EQ(main->Validate(), "");
    main->Levels[1].moves = 0;
    EXPECT_EQ(main->Validate(), "Levels[1].moves: must be at least 1, got 0");
    auto empty = MakeLevelTemplate("E", 1, 0, 3);
    EXPECT_EQ(empty->root().GetComponent<MainLevel>()->Validate(), "Levels[0].level: holds no strip");
}


class SkippedInnerLevelTest : public FlowTest {
protected:
    MainLevel* level() { return MainLevel::Current.get(); }
};

// OnLineDestroy is not told which strip arrived, so the peeled marks have to decide. Inner level 0
// has one peeled strip and none destroyed, so the first arrival is its own. The second arrival
// finds that one settled and counts for inner level 1.
TEST_F(SkippedInnerLevelTest, AStripStillWindingWhenItsInnerLevelIsSkippedCountsInItsOwnInnerLevel) {
    spec.innerLevels = {2};
    spec.strips = 1;
    Boot();
    UntilPlayable();
    level()->InnerLevels[0].Lines[0]->peeled = true;  // on its way to the reel
    controller()->DebugNextLevel();
    UntilPlayable();
    OrvixAnalytics::Clear();
    LevelsController::OnLineDestroy();  // the skipped level's strip arrives
    EXPECT_EQ(level()->LevelsID, 1);
    EXPECT_EQ(level()->InnerLevels[0].DestroyedLines, 1);
    EXPECT_EQ(level()->InnerLevels[1].DestroyedLines, 0);
    EXPECT_TRUE(OrvixAnalytics::calls().empty()) << "no step event for the unplayed inner level";
    // The next inner level's own strip still completes it.
    level()->InnerLevels[1].Lines[0]->peeled = true;
    LevelsController::OnLineDestroy();
    EXPECT_EQ(level()->LevelsID, 2);
    EXPECT_TRUE(MainLevel::IsGroupCompleted);
}

TEST_F(MainLevelTest, AnInnerLevelThatIsTheTemplatesOwnRootIsRefused) {
    auto levelTemplate = MakeLevelTemplate("L", 2, 1, 3);
    GameObject& root = levelTemplate->root();
    auto* main = root.GetComponent<MainLevel>();
    // A root listed as its own inner level would make the level contain itself, so Validate
    // refuses it and names the root in the message.
    main->Levels[1].level = Ref<GameObject>(&root);  // the level would contain itself
    EXPECT_EQ(main->Validate(), "Levels[1].level: is the template's own root \"" + root.name +
                                    "\", not an inner level below it");
}

}  // namespace
}  // namespace spool::flowtest
