// Kills the game, in effect, at every commit of its save during a run over several levels (a
// first launch, won levels, skipped levels and a challenge) and relaunches each time: every
// relaunch must find the save of a clean stop at that moment and show the same level.
//
// A kill leaves on disk exactly what the process had written; the observer of the store copies
// the save file and its log at both moments of each commit (all changes written but not yet
// committed, and durable), which is the file a kill at that moment leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "app/sim/ForwardingSimHost.h"
#include "app/sim/HeadlessSimHost.h"
#include "app/sim/SimRunner.h"
#include "platform/log/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<std::string, int>>;

constexpr const char* kRun = R"(
until levels.IsGameStarted == true within 5
autoplay
until levels.FillPicture == true within 5
hold screen 1.2
until ui.winScreen == true within 3
press LevelsController.NextLevel
until levels.IsGameStarted == false within 3
until levels.IsGameStarted == true within 10
press LevelsController.NextLevelButton
frames 1
until levels.IsGameStarted == true within 10
press LevelsController.NextLevelButton
frames 1
until levels.IsGameStarted == true within 10
press LevelsController.NextLevelButton
frames 1
until levels.IsGameStarted == true within 10
press LevelsController.NextLevelButton
until ui.challengeScreen == true within 5
press LevelsController.StartChallenge
until levels.IsGameStarted == true within 5
autoplay
until levels.FillPicture == true within 5
)";

HostOptions OptionsFor(const fs::path& store) {
    HostOptions options;
    options.contentDir = fs::path(SPOOL_SOURCE_DIR) / "content";
    options.storePath = store;
    options.developer = true;  // the run skips levels with the debug controls
    return options;
}

// What a file left by a kill holds: the save file and its log.
struct Image {
    fs::path file;
    Values expected;  // the store of a clean stop at the same moment
    std::string moment;
};

void CopyImage(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal"}) {
        const fs::path source = from.string() + suffix;
        if (fs::exists(source)) fs::copy_file(source, to.string() + suffix, fs::copy_options::overwrite_existing);
    }
}

// Records after every frame what a clean stop would leave: the store's whole content.
class FrameRecorder final : public sim::ForwardingSimHost {
public:
    FrameRecorder(SimHost& inner, const KeyValueStore& store) : ForwardingSimHost(inner), store(store) {}
    void Step(const std::optional<sim::TouchEvent>& touch) override {
        ForwardingSimHost::Step(touch);
        endOfFrame.push_back(store.All());
    }
    std::vector<Values> endOfFrame;

private:
    const KeyValueStore& store;
};

// What a relaunch on `file` shows the player, and the save its first frames leave.
nlohmann::json Relaunch(const fs::path& file) {
    GameHost game(OptionsFor(file));
    EXPECT_EQ(game.Boot(), "");
    for (int i = 0; i < 2; ++i) game.Step();
    const nlohmann::json dump = DumpState(game);
    nlohmann::json seen;
    for (const char* key : {"levelCounter", "levelNum", "challengeNum", "challengeCounter", "isChallenge"})
        seen[key] = dump["levels"][key];
    seen["levelCounterText"] = dump["ui"]["levelCounterText"];
    seen["store"] = dump["store"];
    return seen;
}

// A clean stop's save, made anew from its values.
fs::path WriteCleanSave(const fs::path& file, const Values& values) {
    std::string error;
    auto store = SqliteKeyValueStore::TryOpen(file, error);
    EXPECT_NE(store, nullptr) << error;
    for (const auto& [key, value] : values) store->SetInt(key, value);
    store->Save();
    return file;
}

TEST(KillAtEveryCommit, EveryRelaunchFindsTheSaveOfACleanStopAndShowsItsLevel) {
    Log::SetConsoleMode(ConsoleMode::Off);
    TempFolder folder;
    const fs::path save = folder / "run/save.db";
    fs::create_directories(folder / "images");

    std::vector<Image> images;
    std::vector<Values> commits;      // the store at every durable commit, in order
    std::vector<size_t> commitFrames;  // the frame (counted from 1) each commit ended
    {
        GameHost game(OptionsFor(save));
        auto* store = dynamic_cast<SqliteKeyValueStore*>(&game.store());
        ASSERT_NE(store, nullptr);
        sim::HeadlessSimHost headless(game);
        FrameRecorder recorder(headless, game.store());
        // Commits happen inside a frame's Step, before the recorder notes that frame's end.
        const auto framesRun = [&] { return recorder.endOfFrame.size() + 1; };
        Values committed;  // nothing before the first launch's commit
        store->SetCommitObserver([&](SqliteKeyValueStore::CommitStep step) {
            const bool durable = step == SqliteKeyValueStore::CommitStep::Durable;
            const std::string moment = std::string(durable ? "after" : "before") + " commit " +
                                       std::to_string(commits.size() + 1);
            const fs::path image = folder / ("images/" + std::to_string(images.size()) + ".db");
            CopyImage(save, image);
            if (durable) {
                committed = store->All();
                commits.push_back(committed);
                commitFrames.push_back(framesRun());
            }
            images.push_back({image, committed, moment});
        });
        ASSERT_EQ(game.Boot(), "");
        const sim::Script script = sim::ParseScript(kRun);
        ASSERT_EQ(script.error, "");
        sim::SimRunner runner(recorder, 100000);
        const sim::RunResult result = runner.Run(script);
        ASSERT_EQ(result.exitCode, sim::kDone) << result.message;
        // Every commit holds exactly the state its frame ended with: what a clean stop then leaves.
        for (size_t i = 0; i < commits.size(); ++i) {
            ASSERT_GE(commitFrames[i], 1u);
            ASSERT_LE(commitFrames[i], recorder.endOfFrame.size());
            EXPECT_EQ(commits[i], recorder.endOfFrame[commitFrames[i] - 1]) << "commit " << i + 1;
        }
        store->SetCommitObserver(nullptr);
    }
    // The run wins levels, skips levels, plays a challenge: many commits, each a whole frame's.
    ASSERT_GE(commits.size(), 10u);
    // The first launch writes all its defaults in one commit: no kill leaves a part of them.
    const std::map<std::string, int> first(commits.front().begin(), commits.front().end());
    for (const char* key : {"LevelCounter", "LevelNum", "FirstLevel", "ChallengeNum", "ChallengeCounter",
                            "CompletedChallengeID"})
        EXPECT_TRUE(first.contains(key)) << key;

    std::map<Values, nlohmann::json> cleanRelaunch;
    int torn = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        SCOPED_TRACE("a kill " + image.moment);
        std::string error;
        {
            auto reopened = SqliteKeyValueStore::TryOpen(image.file, error);
            ASSERT_NE(reopened, nullptr) << error;
            if (reopened->All() != image.expected) ++torn;
            EXPECT_EQ(reopened->All(), image.expected);
            EXPECT_EQ(reopened->Warning(), "");
        }
        if (image.expected.empty()) continue;  // a kill before the first commit: a new player again
        auto clean = cleanRelaunch.find(image.expected);
        if (clean == cleanRelaunch.end()) {
            const fs::path cleanFile = folder / ("images/clean" + std::to_string(cleanRelaunch.size()) + ".db");
            clean = cleanRelaunch.emplace(image.expected, Relaunch(WriteCleanSave(cleanFile, image.expected))).first;
        }
        EXPECT_EQ(Relaunch(image.file), clean->second);
    }
    EXPECT_EQ(torn, 0);
    RecordProperty("kill points", int(images.size()));
    std::cout << images.size() << " kill points over " << commits.size() << " commits, " << torn << " torn\n";
}

}  // namespace
}  // namespace spool
