// `spool solve` over the shipped levels and over fixtures that cannot be won in time.
#include <algorithm>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "app/sim/SimScript.h"
#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSolver.h"
#include "app/solve/SolveCommand.h"
#include "app/solve/SolveTable.h"
#include "tests/app/content/ContentCopy.h"

#include <nlohmann/json.hpp>

namespace spool {
namespace {

namespace fs = std::filesystem;

struct SolveRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

SolveRun RunSolve(std::vector<std::string> args) {
    args.insert(args.begin(), "solve");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    SolveRun run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.exitCode = SolveCommand(int(argv.size()), argv.data());
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

/// The table row of `level`, or "".
std::string RowOf(const std::string& table, const std::string& level) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(level + " ", 0) == 0) return line;
    return "";
}

HostOptions ShippedOptions() {
    HostOptions options;
    options.contentDir = ShippedContent();
    return options;
}

/// The templates the shipped game lists, read from its two lists; a ctest per level.
std::vector<std::string> ShippedLevelNames() {
    std::vector<std::string> names;
    for (const char* list : {"LevelsConfig.json", "ChallengesConfig.json"}) {
        std::ifstream in(ShippedContent() / "levels" / list);
        const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
        if (json.is_object() && json.contains("Levels") && json["Levels"].is_array())
            for (const auto& name : json["Levels"])
                if (name.is_string()) names.push_back(name.get<std::string>());
    }
    return names;
}

// The per-level tests below come from the lists; the booted game must list the same levels, or
// a level would go unsolved.
TEST(ShippedLevels, TheGameListsExactlyTheLevelsSolvedBelow) {
    const LevelCatalogue catalogue = LevelCatalogue::Read(ShippedOptions());
    ASSERT_EQ(catalogue.error, "");
    std::vector<std::string> listed;
    for (const LevelPick& pick : catalogue.levels) listed.push_back(pick.name);
    EXPECT_EQ(listed, ShippedLevelNames());
}

/// Counts the taps of a scenario run: each touch that begins is one tap.
class TapCounter final : public sim::ForwardingSimHost {
public:
    using ForwardingSimHost::ForwardingSimHost;
    void Step(const std::optional<sim::TouchEvent>& touch) override {
        if (touch && touch->phase == sim::TouchEvent::Phase::Began) ++taps;
        ForwardingSimHost::Step(touch);
    }
    int taps = 0;
};

/// The taps autoplay makes to win `pick` through `spool sim`'s own path, or -1.
int AutoplayTaps(const LevelPick& pick) {
    GameHost game(ShippedOptions());
    LevelSession::SeedStore(game.store(), pick);
    EXPECT_EQ(game.Boot(), "") << pick.name;
    sim::HeadlessSimHost headless(game);
    TapCounter counter(headless);
    sim::SimRunner runner(counter, 100000);
    const std::string script = pick.challenge ? "until ui.challengeScreen == true within 5\n"
                                                "press LevelsController.StartChallenge\n"
                                                "until levels.IsGameStarted == true within 5\n"
                                                "autoplay\n"
                                              : "until levels.IsGameStarted == true within 10\nautoplay\n";
    const sim::RunResult result = runner.Run(sim::ParseScript(script));
    EXPECT_EQ(result.exitCode, sim::kDone) << pick.name << ": " << result.message;
    return result.exitCode == sim::kDone ? counter.taps : -1;
}

/// The numbers after "inner N:" in a `--moves` line: the hinges tapped.
int MovesListed(const std::string& out, const std::string& level) {
    const std::string line = RowOf(out, level + ":");
    int moves = 0;
    std::istringstream words(line.substr(std::min(line.size(), level.size() + 1)));
    for (std::string word; words >> word;)
        if (word != "inner" && word.back() != ':') ++moves;
    return moves;
}

/// The total in the "fewest" column (the sixth) of a table row, or -1.
int FewestInRow(const std::string& row) {
    std::istringstream cells(row);
    std::string cell;
    for (int column = 0; cells >> cell; ++column)
        if (column == 5) return std::isdigit(static_cast<unsigned char>(cell[0])) ? std::stoi(cell) : -1;
    return -1;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

// Autoplay unfolds the hinges the idle hint offers, one after the other. A won level has every
// hinge unfolded, so no win is shorter than autoplay's, and the search, which may also re-fold,
// must find one exactly as long.
TEST_P(ShippedLevel, IsWonWithinItsLimitInAsFewMovesAsAutoplayTakes) {
    const std::string name = GetParam();
    const SolveRun run = RunSolve({"--moves", name});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string row = RowOf(run.out, name);
    ASSERT_TRUE(row.ends_with(" ok")) << run.out;
    const LevelCatalogue catalogue = LevelCatalogue::Read(ShippedOptions());
    const LevelPick* pick = catalogue.Find(name);
    ASSERT_NE(pick, nullptr);
    const int fewest = FewestInRow(row);
    ASSERT_GT(fewest, 0) << row;
    EXPECT_EQ(MovesListed(run.out, name), fewest) << run.out;
    EXPECT_EQ(AutoplayTaps(*pick), fewest) << name;
}

/// The levels cross-checked with autoplay: all of them, or under the sanitizers one of each
/// kind (the tutorial, folds on both sides, a turned crease and a tower, two inner levels, three
/// strips stacked, a challenge with room to spare and one whose limit is its fewest moves).
std::vector<std::string> CheckedLevelNames() {
#ifdef SPOOL_SOLVE_SAMPLE
    const std::vector<std::string> sample = {"Level01", "Level02", "Level03", "Level12",
                                             "Level19", "Challenge01", "Challenge06"};
    std::vector<std::string> names;
    for (const std::string& name : ShippedLevelNames())
        if (std::find(sample.begin(), sample.end(), name) != sample.end()) names.push_back(name);
    return names;
#else
    return ShippedLevelNames();
#endif
}

INSTANTIATE_TEST_SUITE_P(Solve, ShippedLevel, ::testing::ValuesIn(CheckedLevelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

/// A copy of the shipped content with the fixture templates listed after the shipped ones.
class SolveFixtures : public ::testing::Test, protected ContentCopy {
protected:
    void SetUp() override {
        const fs::path fixtures = fs::path(SPOOL_SOURCE_DIR) / "tests" / "app" / "solve" / "fixtures";
        for (const char* name : {"Deadlock.prefab.json", "TightChallenge.prefab.json"})
            fs::copy_file(fixtures / name, content / "levels" / name);
        Append(content / "levels" / "LevelsConfig.json", "Deadlock");
        Append(content / "levels" / "ChallengesConfig.json", "TightChallenge");
    }

    static void Append(const fs::path& config, const std::string& name) {
        std::string json = ReadBytes(config);
        const size_t close = json.rfind(']');
        ASSERT_NE(close, std::string::npos) << config;
        json.insert(close, ", \"" + name + "\"");
        WriteBytes(config, json);
    }
};

// Deadlock: two towers hold the same two strips in opposite orders, so neither strip is ever on
// top of both. TightChallenge: a challenge that needs three moves but allows two.
TEST_F(SolveFixtures, AnUnwinnableLevelAndATooTightChallengeFail) {
    const SolveRun run = RunSolve({"--content", content.string(), "Deadlock", "TightChallenge"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(RowOf(run.out, "Deadlock").ends_with("CANNOT BE WON")) << run.out;
    EXPECT_NE(run.out.find("Deadlock cannot be won: no sequence of moves winds every strip of inner level 1"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(RowOf(run.out, "TightChallenge").ends_with("LIMIT TOO LOW")) << run.out;
    EXPECT_NE(run.out.find("TightChallenge: the moves limit 2 of inner level 1 is below its fewest moves 3"),
              std::string::npos)
        << run.out;
}

TEST_F(SolveFixtures, ALimitBelowTheFewestMovesAloneFailsTheRun) {
    const SolveRun run = RunSolve({"--content", content.string(), "TightChallenge"});
    EXPECT_EQ(run.exitCode, 1) << run.out;
}

TEST(SolveCommand, BadArgumentsAreRefusedWithExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"NoSuchLevel"}, "no level template is named 'NoSuchLevel' (the game lists: "},
        {{"--fast"}, "unknown option '--fast'"},
        {{"--content"}, "--content needs a folder"},
        {{"--slack", "x"}, "--slack needs a whole number of moves from 0 to 1000"},
    };
    for (const Case& c : cases) {
        const SolveRun run = RunSolve(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(SolveCommand, AMissingContentFolderIsAContentError) {
    const SolveRun run = RunSolve({"--content", "/nonexistent/spool-content"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("spool solve: "), std::string::npos);
}

// The limit binds per inner level: a challenge whose totals fit can still be lost in one of
// its inner levels.
TEST(SolveTable, ALimitIsCheckedInEachInnerLevel) {
    struct Case {
        std::vector<int> fewest, limits;
        std::string problem;
        std::string looseBy3 = "";  // the problem with a slack of three, when the limit is fine otherwise
    };
    const Case cases[] = {
        {{3}, {3}, ""},
        {{3}, {6}, ""},
        {{3}, {7}, "", "C: the moves limit 7 of inner level 1 lies more than 3 above its fewest moves 3"},
        {{2, 5}, {3, 4}, "C: the moves limit 4 of inner level 2 is below its fewest moves 5"},
        {{4, 1}, {3, 9}, "C: the moves limit 3 of inner level 1 is below its fewest moves 4"},
    };
    for (const Case& c : cases) {
        LevelSolution solution;
        solution.fewest = c.fewest;
        solution.facts.moveLimits = c.limits;
        EXPECT_EQ(SolveTable::Problem({"C", true, 0, 5}, solution), c.problem);
        // Without a slack any limit above the fewest is fine; with one, a loose limit is not.
        EXPECT_EQ(SolveTable::Problem({"C", true, 0, 5}, solution, 3).empty(), c.problem.empty() && c.looseBy3.empty());
        if (!c.looseBy3.empty()) {
            EXPECT_EQ(SolveTable::Problem({"C", true, 0, 5}, solution, 3), c.looseBy3);
        }
        // A regular level has no limit to keep.
        EXPECT_EQ(SolveTable::Problem({"L", false, 0, 5}, solution), "");
    }
    EXPECT_EQ(SolveTable::Split({3, 4}), "7 (3+4)");
    EXPECT_EQ(SolveTable::Split({5}), "5");
}

}  // namespace
}  // namespace spool
