// The game on saves that are damaged in part or cannot be used: it plays, tells the player, and
// loses nothing it could keep.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <thread>

#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "app/host/StoreWarningOverlay.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/render/RenderFrame.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/RawDatabase.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

// Leaves the screen size at the HostOptions defaults; what matters here is storePath, which puts
// the game on a real file that a test can damage, lock or reopen through a second connection.
HostOptions OptionsFor(const fs::path& store) {
    HostOptions options;
    options.contentDir = fs::path(SPOOL_SOURCE_DIR) / "content";
    options.storePath = store;
    return options;
}

class StoreFaults : public ::testing::Test {
protected:
    // Nothing in the fixture turns the console back on, so a later test in the same process that
    // wants log output must set the mode itself.
    void SetUp() override { Log::SetConsoleMode(ConsoleMode::Off); }
    TempFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in
    // declaration order.
    fs::path save = folder / "save.db";
};

TEST_F(StoreFaults, ValuesOutOfRangeAreRepairedKeyByKeyAndTheSaveIsKeptAsItWas) {
    {
        // The inner scope closes this store before the raw connection and then the game open the
        // same file. Opening it here also creates the entries table that the raw INSERT needs.
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(save, error);
        ASSERT_NE(store, nullptr) << error;
        for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
                 {"LevelCounter", -5}, {"LevelNum", 4}, {"FirstLevel", 0}, {"ChallengeNum", 1},
                 {"CompletedChallengeID", 6}, {"LevelAttempt3", INT_MAX}, {"Tutorial", 7}})
            store->SetInt(key, value);
    }
    {
        RawDatabase raw(save);  // a text where a number belongs: only this key starts over
        ASSERT_EQ(raw.Execute("INSERT INTO entries VALUES ('ChallengeCounter', 'two')"), "");
    }
    // Boot alone must do the repairs, since the store is read before the first Step, which could
    // move the counters. Too low goes up (LevelCounter -5 to 1), too high comes down (Tutorial 7
    // to 1, INT_MAX to 1000000), and the text counter reads as 1.
    GameHost game(OptionsFor(save));
    ASSERT_EQ(game.Boot(), "");
    // As the game is about to read them: each bad key repaired alone, the sound ones as they were.
    const KeyValueStore& store = game.store();
    EXPECT_EQ(store.GetInt("LevelCounter"), 1);
    EXPECT_EQ(store.GetInt("ChallengeCounter"), 1);
    EXPECT_EQ(store.GetInt("LevelAttempt3"), 1000000);
    EXPECT_EQ(store.GetInt("Tutorial"), 1);
    EXPECT_EQ(store.GetInt("LevelNum"), 4);
    EXPECT_EQ(store.GetInt("FirstLevel"), 0);
    EXPECT_EQ(store.GetInt("CompletedChallengeID"), 6);
    EXPECT_FALSE(game.StoreNotice().empty());
    game.Step();
    EXPECT_EQ(DumpState(game)["levels"]["levelCounter"], 1);

    std::vector<fs::path> copies;
    for (const std::string& name : folder.Names())
        if (name.find(".out-of-range-") != std::string::npos || name.find(".unreadable-") != std::string::npos)
            copies.push_back(folder / name);
    // Two kinds of damage leave two copies. Both still hold -5, so each was taken before
    // LevelCounter was rewritten to 1.
    ASSERT_EQ(copies.size(), 2u);
    for (const fs::path& copy : copies) EXPECT_EQ(RawDatabase(copy).Entries().at("LevelCounter"), -5);
}

TEST_F(StoreFaults, AFolderInTheSavesPlaceIsPlayedAroundAndShownToThePlayer) {
    // A directory at the database's own path cannot be opened as a file, so the store fails at
    // Boot whatever the permissions are.
    fs::create_directories(save);
    GameHost game(OptionsFor(save));
    ASSERT_EQ(game.Boot(), "");
    game.Step();
    EXPECT_NE(game.StoreNotice().find("not being saved"), std::string::npos) << game.StoreNotice();
    EXPECT_EQ(DumpState(game)["store"]["LevelCounter"], 1);  // a new game in memory
    // The folder is neither replaced nor written into: the game leaves what it found as it was.
    EXPECT_TRUE(fs::is_directory(save));
    EXPECT_TRUE(fs::is_empty(save));
}

TEST_F(StoreFaults, ALockedSaveIsPlayedFromAndWrittenOnceTheLockGoes) {
    {
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(save, error);
        ASSERT_NE(store, nullptr) << error;
        // LevelCounter 3 differs from a new game's 1, which lets the dump below tell loaded
        // progress from a fresh start.
        for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
                 {"LevelCounter", 3}, {"LevelNum", 2}, {"FirstLevel", 0}, {"ChallengeNum", 0},
                 {"ChallengeCounter", 1}, {"CompletedChallengeID", 1}})
            store->SetInt(key, value);
    }
    auto other = std::make_unique<RawDatabase>(save);  // another copy of the game holds the write lock
    // IMMEDIATE takes the write lock at once rather than at the first write. Other connections can
    // still read, so the progress loads while saving is blocked.
    ASSERT_EQ(other->Execute("BEGIN IMMEDIATE"), "");

    GameHost game(OptionsFor(save));
    ASSERT_EQ(game.Boot(), "");
    game.Step();
    EXPECT_EQ(DumpState(game)["levels"]["levelCounter"], 3);  // the saved progress, not a new game
    EXPECT_NE(game.StoreNotice().find("not saved yet"), std::string::npos) << game.StoreNotice();
    // Set while the lock is held, so this value can only reach the file later.
    game.store().SetInt("Stage", 2);

    // Closing the connection rolls back its open transaction and frees the lock. After 1.1 seconds
    // of real time, a single Step has to both write the pending value and clear the notice.
    other.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    game.Step();
    EXPECT_EQ(game.StoreNotice(), "");
    // Read through a separate connection while the game is still open, so it proves the value is
    // in the file and not just in the game's memory.
    EXPECT_EQ(RawDatabase(save).Entries().at("Stage"), 2);
}

// The warning has two sources, the store's own failure message and the host's notice; either one
// alone brings up the overlay, and with neither nothing is added.
TEST(StoreWarningOverlay, ShowsTheWarningAlongTheBottomOnlyWhileThereIsOne) {
    MemoryKeyValueStore quiet;
    MemoryKeyValueStore failing("Progress cannot be saved: the disk is full");
    const std::string noNotice;
    std::vector<OverlayItem> items;
    Runtime runtime;
    StoreWarningOverlay(quiet, noNotice).BuildOverlay(runtime, 1080, 1920, items);
    EXPECT_TRUE(items.empty());

    StoreWarningOverlay(failing, noNotice).BuildOverlay(runtime, 1080, 1920, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].kind, OverlayItem::Kind::Text);
    EXPECT_EQ(items[1].text, "Progress cannot be saved: the disk is full");
    EXPECT_EQ(items[1].rect.y, 0);  // along the bottom edge
    // The rect is x, y, width, height, so z equal to 1080 means the text spans the full width.
    EXPECT_EQ(items[1].rect.z, 1080);
    EXPECT_GE(items[1].fontSize, 10);

    // Emptied so that the count of 2 below covers this call's items alone.
    items.clear();
    const std::string notice = "Some saved progress was out of range and was repaired";
    StoreWarningOverlay(quiet, notice).BuildOverlay(runtime, 360, 640, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, notice);
}

}  // namespace
}  // namespace spool
