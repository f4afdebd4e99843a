/*
 * Runs one set of cases against the in-memory and the SQLite store, using only the KeyValueStore
 * interface. Each StoreKind carries a factory; the fixture calls it in SetUp with a temporary
 * folder of its own, so every case starts with an empty store. The instantiation at the end lists
 * the two kinds, and five cases on two stores give ten tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

// Both stores must behave the same to the game; each case runs on either.
struct StoreKind {
    // Becomes the last part of the test name, so it must be unique and contain only letters,
    // digits or underscores.
    const char* name;
    // Receives the fixture's folder for stores that need a file; the memory store ignores it. A
    // null result fails the case in SetUp.
    std::function<std::unique_ptr<KeyValueStore>(const TempFolder&)> make;
};

class EveryStore : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        Log::SetConsoleMode(ConsoleMode::Off);
        Log::ClearCaptured();
        store = GetParam().make(folder);
        // A fatal failure in SetUp keeps the test body from running, so the cases may use the
        // store without checking it.
        ASSERT_NE(store, nullptr);
    }

    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder goes away.
    TempFolder folder;
    std::unique_ptr<KeyValueStore> store;
};

TEST_P(EveryStore, MissingKeyReadsZeroOrTheGivenDefault) {
    EXPECT_FALSE(store->HasKey("LevelCounter"));
    EXPECT_EQ(store->GetInt("LevelCounter"), 0);
    EXPECT_EQ(store->GetInt("LevelCounter", 7), 7);
    // Also shows that reading with a default of 7 did not store the key.
    EXPECT_EQ(store->Find("LevelCounter"), std::nullopt);
}

TEST_P(EveryStore, StoredValuesRoundTripAcrossTheWholeIntRange) {
    const std::pair<const char*, int> values[] = {
        {"zero", 0},      {"one", 1},       {"minusOne", -1},
        {"min", INT_MIN}, {"max", INT_MAX}, {"nearMin", INT_MIN + 1},
    };
    // All values are written before the first is read, so a write that disturbed another key would
    // be noticed.
    for (const auto& [key, value] : values) store->SetInt(key, value);
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        // The default 12345 is none of the stored values, so a lost key cannot pass for a stored
        // one.
        EXPECT_EQ(store->GetInt(key, 12345), value) << key;
    }
    // A stored zero is a present key, unlike a missing one.
    EXPECT_EQ(store->GetInt("zero", 12345), 0);
}

TEST_P(EveryStore, SetReplacesAndDeleteRemoves) {
    store->SetInt("Stage", 3);
    store->SetInt("Stage", -4);
    EXPECT_EQ(store->GetInt("Stage"), -4);
    store->DeleteKey("Stage");
    EXPECT_FALSE(store->HasKey("Stage"));
    EXPECT_EQ(store->GetInt("Stage", 9), 9);
    // Deleting an absent key is allowed and changes nothing.
    store->DeleteKey("never there");
    EXPECT_TRUE(store->All().empty());
}

TEST_P(EveryStore, AllListsEveryKeySortedByKey) {
    store->SetInt("LevelNum", 2);
    store->SetInt("LevelAttempt7.2", 1);
    store->SetInt("ChallengeNum", 5);
    store->SetInt("LevelAttempt7", 3);
    store->SetInt("a", -1);
    store->Save();
    // The order is by byte value: uppercase letters come before "a", and a key comes before a
    // longer one that starts with it. Sorting without regard to case would put "a" first.
    const std::vector<std::pair<std::string, int>> expected = {
        {"ChallengeNum", 5}, {"LevelAttempt7", 3}, {"LevelAttempt7.2", 1}, {"LevelNum", 2}, {"a", -1},
    };
    EXPECT_EQ(store->All(), expected);
}

TEST_P(EveryStore, KeysAreTakenLiterally) {
    // The empty key is valid, and quotes, SQL text, LIKE wildcards and non-ASCII letters are plain
    // data that must not change a statement or match other keys.
    const std::string keys[] = {"", "it's", "'); DROP TABLE entries; --", "%_*", "key with spaces", "ключ"};
    int value = 1;
    for (const std::string& key : keys) store->SetInt(key, value++);
    value = 1;
    for (const std::string& key : keys) EXPECT_EQ(store->GetInt(key), value++) << key;
    // Six keys in and six out: no two were merged and none was dropped.
    EXPECT_EQ(store->All().size(), std::size(keys));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, EveryStore,
    testing::Values(StoreKind{"Memory",
                              [](const TempFolder&) { return std::make_unique<MemoryKeyValueStore>(); }},
                    StoreKind{"Sqlite",
                              [](const TempFolder& folder) -> std::unique_ptr<KeyValueStore> {
                                  std::string error;
                                  auto store = SqliteKeyValueStore::TryOpen(folder / "save.db", error);
                                  // A non-fatal check, because the fatal ASSERT macros cannot be
                                  // used in a function that returns a value; if the store is null,
                                  // SetUp stops the case.
                                  EXPECT_EQ(error, "");
                                  return store;
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spool
