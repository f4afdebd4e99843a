// The analytics service records every call in order, in the dump's shape, and appends each as a
// JSON line to the event log.
#include <gtest/gtest.h>

#include <sstream>

#include "ServiceTestSupport.h"
#include "platform/services/OrvixAnalytics.h"

namespace spool {
namespace {

using testing::ServiceTest;

// LevelCollection2 stays unset, so the LevelStart record has no such key; the restart below sets
// it on a copy and its record gains exactly that one.
LevelEventArgs StartOfLevel7() {
    LevelEventArgs args;
    args.LevelNum = 7;
    args.AttemptNum = 1;
    args.Score = 0;
    args.LevelCollection1 = "level_7";
    args.MissionType = "Level";
    args.MissionName = "Normal";
    args.IsTutorial = false;
    args.IncrementCounter = true;
    return args;
}

// The expected records show which fields are optional: EventType, LevelNum and IncrementCounter
// appear even for default arguments, while the others appear once they have been assigned. An
// assigned zero counts as set, so Score 0 is recorded for LevelStart but is absent from LevelStep.
TEST_F(ServiceTest, CallsAreRecordedInOrderWithOnlyTheFieldsThatAreSet) {
    OrvixAnalytics::AddWhitelistCountries({"ua", "ca", "br"});
    OrvixAnalytics::SetWhitelistPriorityLevel(PriorityLevel::P5);
    OrvixAnalytics::LevelStart(StartOfLevel7());
    LevelStepEventArgs step;
    step.LevelNum = 7;
    step.LevelCollection1 = "level_7_2";
    step.IncrementCounter = true;
    OrvixAnalytics::LevelStep(step);
    LevelEventArgs restart = StartOfLevel7();
    restart.LevelCollection2 = "level_7_0";
    OrvixAnalytics::LevelRestart(restart);
    LevelCompleteEventArgs complete;
    complete.LevelNum = 7;
    complete.Reward = 5;
    OrvixAnalytics::LevelComplete(complete);
    // The second argument is nested under "additionalData" rather than merged with the event's own
    // fields; calls made without it have no such key.
    OrvixAnalytics::LevelFail(LevelEventArgs{}, {{"reason", "moves"}});

    // Comparing the whole array checks the order and number of calls and also that unset fields
    // are absent, since one extra key makes an object unequal. The order of keys inside an object
    // does not matter.
    EXPECT_EQ(OrvixAnalytics::CallsJson(), nlohmann::json::parse(R"([
        {"call": "AddWhitelistCountries", "args": {"countries": ["ua", "ca", "br"]}},
        {"call": "SetWhitelistPriorityLevel", "args": {"priorityLevel": "P5"}},
        {"call": "LevelStart", "args": {"EventType": "Level", "LevelNum": 7, "AttemptNum": 1, "Score": 0,
            "LevelCollection1": "level_7", "MissionType": "Level", "MissionName": "Normal",
            "IsTutorial": false, "IncrementCounter": true}},
        {"call": "LevelStep", "args": {"EventType": "Level", "LevelNum": 7, "LevelCollection1": "level_7_2",
            "IncrementCounter": true}},
        {"call": "LevelRestart", "args": {"EventType": "Level", "LevelNum": 7, "AttemptNum": 1, "Score": 0,
            "LevelCollection1": "level_7", "LevelCollection2": "level_7_0", "MissionType": "Level",
            "MissionName": "Normal", "IsTutorial": false, "IncrementCounter": true}},
        {"call": "LevelComplete", "args": {"EventType": "Level", "LevelNum": 7, "Reward": 5,
            "IncrementCounter": false}},
        {"call": "LevelFail", "args": {"EventType": "Level", "LevelNum": 0, "IncrementCounter": false,
            "additionalData": {"reason": "moves"}}}
    ])"));
}

TEST_F(ServiceTest, EachCallIsAppendedAsOneJsonLineWithItsFrame) {
    // An existing line tells appending apart from truncating; the temporary stream closes at the
    // end of its statement, so the line is on disk before the service gets the path.
    const auto log = folder / "events.jsonl";
    { std::ofstream(log) << "{\"call\": \"FromAnEarlierRun\"}\n"; }
    OrvixAnalytics::SetEventLogPath(log);
    // Two steps before the first call and one between the calls give the frames 2 and 3 checked
    // below.
    Frames(2);
    OrvixAnalytics::LevelStart(StartOfLevel7());
    Frames(1);
    OrvixAnalytics::SetWhitelistPriorityLevel(PriorityLevel::P0);

    std::istringstream lines(Read(log));
    std::string line;
    std::vector<nlohmann::json> parsed;
    while (std::getline(lines, line)) parsed.push_back(nlohmann::json::parse(line));
    // One earlier line plus two calls make three; the assertion is fatal because the checks below
    // index into the vector.
    ASSERT_EQ(parsed.size(), 3u) << "earlier lines are kept";
    EXPECT_EQ(parsed[1]["frame"], 2);
    EXPECT_EQ(parsed[1]["call"], "LevelStart");
    // The indexes differ by one because the earlier line is only in the file, not among the
    // recorded calls.
    EXPECT_EQ(parsed[1]["args"], OrvixAnalytics::calls()[0]["args"]);
    EXPECT_EQ(parsed[2]["frame"], 3);
    EXPECT_EQ(parsed[2]["args"]["priorityLevel"], "P0");
}

TEST_F(ServiceTest, AnUnwritableEventLogWarnsOnceAndTheCallsAreStillRecorded) {
    // The parent folder does not exist, so the file cannot be opened for writing.
    OrvixAnalytics::SetEventLogPath(folder / "no-such-folder" / "events.jsonl");
    OrvixAnalytics::LevelStart(StartOfLevel7());
    OrvixAnalytics::LevelStart(StartOfLevel7());
    EXPECT_EQ(OrvixAnalytics::calls().size(), 2u);
    // Counting only warnings that name the path keeps unrelated log lines out; two failed appends
    // must add up to one.
    int warnings = 0;
    for (const LogEntry& entry : Log::Captured())
        if (entry.level == LogLevel::Warning && entry.text.find("no-such-folder") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(ServiceTest, ATextThatIsNotUtf8DoesNotBreakTheEventLog) {
    OrvixAnalytics::SetEventLogPath(folder / "events.jsonl");
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text by default, so
    // the writer has to handle it for the line to remain parseable JSON.
    OrvixAnalytics::AddWhitelistCountries({"u\xff"});
    EXPECT_NO_THROW(nlohmann::json::parse(Read(folder / "events.jsonl")));
}

}  // namespace
}  // namespace spool
