// `spool solve` over the shipped levels and over fixtures that cannot be won in time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/host/GameHost.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "app/sim/SimScript.h"
#include "app/solve/LevelCatalogue.h"
#include "app/solve/LevelSolver.h"
#include "app/solve/SolveCommand.h"
#include "app/solve/SolveTable.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

fs::path ShippedContent() { return fs::path(SPOOL_SOURCE_DIR) / "content"; }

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

TEST(SolveCommand, WinsEveryShippedLevelWithinItsLimit) {
    const LevelCatalogue catalogue = LevelCatalogue::Read(ShippedOptions());
    ASSERT_EQ(catalogue.error, "");
    ASSERT_FALSE(catalogue.levels.empty());
    const SolveRun run = RunSolve({});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const LevelPick& pick : catalogue.levels) {
        const std::string row = RowOf(run.out, pick.name);
        EXPECT_NE(row, "") << pick.name << " has no row in\n" << run.out;
        EXPECT_TRUE(row.ends_with(" ok")) << row;
    }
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

// Autoplay unfolds the hinges the idle hint offers, one after the other, through `spool sim`'s
// own path. A won level has every hinge unfolded, so no win is shorter than autoplay's and the
// search, which may also re-fold, must find one exactly as long.
TEST(SolveCommand, ShortestWinsNeverExceedAutoplay) {
    const LevelCatalogue catalogue = LevelCatalogue::Read(ShippedOptions());
    ASSERT_EQ(catalogue.error, "");
    for (const LevelPick& pick : catalogue.levels) {
        const LevelSolution solution = LevelSolver(ShippedOptions(), pick).Solve();
        ASSERT_EQ(solution.error, "") << pick.name;
        ASSERT_EQ(solution.moves.size(), size_t(solution.facts.innerLevels)) << pick.name;
        for (size_t inner = 0; inner < solution.moves.size(); ++inner)
            EXPECT_EQ(int(solution.moves[inner].size()), solution.fewest[inner]) << pick.name;

        GameHost game(ShippedOptions());
        LevelSession::SeedStore(game.store(), pick);
        ASSERT_EQ(game.Boot(), "") << pick.name;
        sim::HeadlessSimHost headless(game);
        TapCounter counter(headless);
        sim::SimRunner runner(counter, 100000);
        const std::string script = pick.challenge ? "until ui.challengeScreen == true within 5\n"
                                                    "press LevelsController.StartChallenge\n"
                                                    "until levels.IsGameStarted == true within 5\n"
                                                    "autoplay\n"
                                                  : "until levels.IsGameStarted == true within 10\nautoplay\n";
        const sim::RunResult result = runner.Run(sim::ParseScript(script));
        ASSERT_EQ(result.exitCode, sim::kDone) << pick.name << ": " << result.message;
        EXPECT_EQ(solution.TotalFewest(), counter.taps) << pick.name;
    }
}

/// A copy of the shipped content with the fixture templates listed after the shipped ones.
class SolveFixtures : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spool-solve-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::copy(ShippedContent(), dir_, fs::copy_options::recursive);
        const fs::path fixtures = fs::path(SPOOL_SOURCE_DIR) / "tests" / "app" / "solve" / "fixtures";
        for (const char* name : {"Deadlock.prefab.json", "TightChallenge.prefab.json"})
            fs::copy_file(fixtures / name, dir_ / "levels" / name);
        Append(dir_ / "levels" / "LevelsConfig.json", "Deadlock");
        Append(dir_ / "levels" / "ChallengesConfig.json", "TightChallenge");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Append(const fs::path& config, const std::string& name) {
        std::ifstream in(config);
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const size_t close = json.rfind(']');
        ASSERT_NE(close, std::string::npos) << config;
        json.insert(close, ", \"" + name + "\"");
        std::ofstream(config) << json;
    }

    fs::path dir_;
};

// Deadlock: two towers hold the same two strips in opposite orders, so neither strip is ever on
// top of both. TightChallenge: a challenge that needs three moves but allows two.
TEST_F(SolveFixtures, AnUnwinnableLevelAndATooTightChallengeFail) {
    const SolveRun run = RunSolve({"--content", dir_.string(), "Deadlock", "TightChallenge", "Level02"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(RowOf(run.out, "Deadlock").ends_with("CANNOT BE WON")) << run.out;
    EXPECT_NE(run.out.find("Deadlock cannot be won: no sequence of moves winds every strip of inner level 1"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(RowOf(run.out, "TightChallenge").ends_with("LIMIT TOO LOW")) << run.out;
    EXPECT_NE(run.out.find("TightChallenge: the moves limit 2 of inner level 1 is below its fewest moves 3"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(RowOf(run.out, "Level02").ends_with(" ok")) << run.out;
}

TEST_F(SolveFixtures, TheTightChallengeAloneFailsAndTheShippedOnePasses) {
    EXPECT_EQ(RunSolve({"--content", dir_.string(), "TightChallenge"}).exitCode, 1);
    EXPECT_EQ(RunSolve({"--content", dir_.string(), "Challenge01"}).exitCode, 0);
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
    };
    const Case cases[] = {
        {{3}, {3}, ""},
        {{3}, {6}, ""},
        {{2, 5}, {3, 4}, "C: the moves limit 4 of inner level 2 is below its fewest moves 5"},
        {{4, 1}, {3, 9}, "C: the moves limit 3 of inner level 1 is below its fewest moves 4"},
    };
    for (const Case& c : cases) {
        LevelSolution solution;
        solution.fewest = c.fewest;
        solution.facts.moveLimits = c.limits;
        EXPECT_EQ(SolveTable::Problem({"C", true, 0, 5}, solution), c.problem);
        // A regular level has no limit to keep.
        EXPECT_EQ(SolveTable::Problem({"L", false, 0, 5}, solution), "");
    }
    EXPECT_EQ(SolveTable::Split({3, 4}), "7 (3+4)");
    EXPECT_EQ(SolveTable::Split({5}), "5");
}

}  // namespace
}  // namespace spool
