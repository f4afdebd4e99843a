// Level events: attempt keys and counts, the records handed to the analytics service and the
// coloured log lines.
#include "FlowTestScene.h"
#include "Scripts/Orvix.h"

namespace spool::flowtest {
namespace {

// Sends level events directly and compares three results: the attempt counter in the store, the
// record handed to analytics and the coloured log line. Boot provides the controller and the
// current MainLevel, whose counters and LevelsID the tests set by hand, because the store keys are
// built from them. Start and step events raise their counter, while restart, complete and fail
// reuse it. The record and the log are read from the end of their lists, so each check has to
// follow its event directly.
class OrvixTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Boot();
        // Booting sends events and logs of its own; both lists are emptied so that a test sees
        // only what it triggers.
        OrvixAnalytics::Clear();
        Log::ClearCaptured();
    }
    // Needs at least one recorded call, since back() on an empty list is undefined. Tests that
    // expect silence check for an empty list instead.
    const nlohmann::json& Last() { return OrvixAnalytics::calls().back(); }
    std::string LastLog() { return Log::Captured().back().text; }
};

TEST_F(OrvixTest, FirstStartOfARegularLevelCountsAttemptOne) {
    controller()->levelCounter = 7;
    Orvix::LevelStart(7, false);
    EXPECT_EQ(store.GetInt("LevelAttempt7"), 1);
    EXPECT_EQ(Last()["call"], "LevelStart");
    const auto& args = Last()["args"];
    EXPECT_EQ(args["EventType"], "Level");
    EXPECT_EQ(args["LevelNum"], 7);
    EXPECT_EQ(args["AttemptNum"], 1);
    EXPECT_EQ(args["Score"], 0);
    EXPECT_EQ(args["LevelCollection1"], "level_7");
    EXPECT_FALSE(args.contains("LevelCollection2"));
    EXPECT_EQ(args["MissionType"], "Level");
    EXPECT_EQ(args["MissionName"], "Normal");
    EXPECT_EQ(args["IsTutorial"], false);
    EXPECT_EQ(args["IncrementCounter"], true);
    EXPECT_EQ(LastLog(), "<color=yellow>[G] Level Start 'level_7' att: 1</color>");
}

TEST_F(OrvixTest, ARestartKeepsTheAttemptAndTheNextStartCountsOneMore) {
    controller()->levelCounter = 7;
    Orvix::LevelStart(7, false);
    Orvix::LevelRestart(7, false);
    EXPECT_EQ(Last()["call"], "LevelRestart");
    // The restart reads the counter without raising it, so it stays at the 1 written by the start.
    // The second start then raises it to 2.
    EXPECT_EQ(Last()["args"]["AttemptNum"], 1);
    EXPECT_EQ(Last()["args"]["LevelCollection2"], "level_7_0");
    EXPECT_EQ(LastLog(), "<color=orange>[G] Level Restart 'level_7' att: 1</color>");
    Orvix::LevelStart(7, false);
    EXPECT_EQ(Last()["args"]["AttemptNum"], 2);
    EXPECT_EQ(store.GetInt("LevelAttempt7"), 2);
}

TEST_F(OrvixTest, CompletionAndFailCreateAMissingCounterWithOne) {
    struct Case {
        void (*send)(int, bool);
        const char* call;
        const char* log;
        bool secondCollection;
    };
    const Case cases[] = {
        {&Orvix::LevelComplete, "LevelComplete", "<color=green>[G] Level Complete 'level_9' att: 1</color>",
         false},
        {&Orvix::LevelFail, "LevelFail", "<color=red>[G] Level Fail 'level_9' att: 1</color>", true},
    };
    controller()->levelCounter = 9;
    for (const Case& c : cases) {
        // Both cases use level 9. Without clearing, the second would find the counter left by the
        // first and would not show that a missing one is created with 1.
        ClearStore();
        c.send(9, false);
        EXPECT_EQ(store.GetInt("LevelAttempt9"), 1) << c.call;
        EXPECT_EQ(Last()["call"], c.call);
        EXPECT_EQ(Last()["args"].contains("LevelCollection2"), c.secondCollection) << c.call;
        EXPECT_EQ(LastLog(), c.log);
    }
}

TEST_F(OrvixTest, TheFirstChallengeIsCountedUnderSuffixTwo) {
    controller()->challengeCounter = 1;
    controller()->levelCounter = 6;
    Orvix::LevelStart(1, true);
    // The key's suffix is one above the challenge number, 1 + 1 = 2, while the event itself keeps
    // number 1. Code that reads these counters must apply the same shift.
    EXPECT_EQ(store.GetInt("ChallengeAttempt2"), 1);
    EXPECT_FALSE(store.HasKey("ChallengeAttempt1"));
    EXPECT_EQ(Last()["args"]["LevelNum"], 1);
    EXPECT_EQ(Last()["args"]["MissionName"], "Challenge");
    EXPECT_EQ(LastLog(), "<color=yellow>[Challenge] Level Start 'level_1' att: 1</color>");
    Orvix::LevelFail(1, true);
    EXPECT_EQ(Last()["args"]["AttemptNum"], 1);
    EXPECT_EQ(Last()["args"]["LevelCollection2"], "level_1_0");
}

TEST_F(OrvixTest, ARestartDuringAChallengeSendsNothingAndCountsNothing) {
    // The whole store is compared before and after, so a new or changed key of any name would fail
    // the test.
    const auto keysBefore = store.All();
    Orvix::LevelRestart(1, true);
    EXPECT_TRUE(OrvixAnalytics::calls().empty());
    EXPECT_EQ(store.All(), keysBefore);
}

TEST_F(OrvixTest, AStepCountsTheInnerLevelJustCompleted) {
    controller()->levelCounter = 7;
    MainLevel::Current->LevelsID = 1;  // the second inner level is being completed
    Orvix::LevelStep(7, 2, false);
    // LevelsID counts from zero and the key from one, so index 1 gives the suffix .2. Each step
    // raises this counter, and the second call therefore reports attempt 2.
    EXPECT_EQ(store.GetInt("LevelAttempt7.2"), 1);
    EXPECT_EQ(Last()["call"], "LevelStep");
    EXPECT_EQ(Last()["args"]["LevelCollection1"], "level_7_2");
    EXPECT_EQ(Last()["args"]["AttemptNum"], 1);
    EXPECT_EQ(LastLog(), "<color=cyan>[G] Level Step 'level_7_2_2' att: 1</color>");
    Orvix::LevelStep(7, 2, false);
    EXPECT_EQ(Last()["args"]["AttemptNum"], 2);
}

TEST_F(OrvixTest, TheInnerLevelKeyUsesTheLevelCounterAlsoInAChallenge) {
    controller()->levelCounter = 11;
    controller()->challengeCounter = 2;
    MainLevel::Current->LevelsID = 0;
    Orvix::LevelStep(2, 1, true);
    // The key takes the level counter, 11, and not the challenge number 2, which appears only in
    // the event's name level_2_1. A regular step at the same level counter therefore shares this
    // count.
    EXPECT_EQ(store.GetInt("LevelAttempt11.1"), 1);
    EXPECT_EQ(Last()["args"]["LevelCollection1"], "level_2_1");
}

TEST_F(OrvixTest, ReadingTheInnerLevelCountCreatesItsKeyWithZero) {
    controller()->levelCounter = 3;
    MainLevel::Current->LevelsID = 0;
    // With false the count is only read, yet a missing key is stored as 0; with true it is raised
    // first and the new value returned. The key is checked between the two calls because the
    // second would create it as well.
    EXPECT_EQ(LevelsController::GetCurrentMiniLevelAtts(false), 0);
    EXPECT_TRUE(store.HasKey("LevelAttempt3.1"));
    EXPECT_EQ(LevelsController::GetCurrentMiniLevelAtts(true), 1);
}

// Uses FlowTest directly, because OrvixTest boots in SetUp and then clears the list, which would
// remove these two records. Boot may send more calls, so only the first two are compared, in
// order.
TEST_F(FlowTest, TheControllerRegistersTheCountryAllowListAtCreation) {
    OrvixAnalytics::Clear();
    Boot();
    ASSERT_GE(OrvixAnalytics::calls().size(), 2u);
    EXPECT_EQ(OrvixAnalytics::calls()[0]["call"], "AddWhitelistCountries");
    EXPECT_EQ(OrvixAnalytics::calls()[0]["args"]["countries"], (nlohmann::json{"ua", "ca", "br"}));
    EXPECT_EQ(OrvixAnalytics::calls()[1]["call"], "SetWhitelistPriorityLevel");
    EXPECT_EQ(OrvixAnalytics::calls()[1]["args"]["priorityLevel"], "P5");
}

}  // namespace
}  // namespace spool::flowtest
