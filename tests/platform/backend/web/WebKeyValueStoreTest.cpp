/*
 * Tests a store of named integers that holds changes in memory and writes them together, as one
 * JSON object under the name spool.progress, on Save or when it is closed. The fixture replaces
 * the browser's storage with a map that outlives the stores, so a test can close one store, look
 * at or damage the raw text, and open another on it. A shared flag makes writes fail at a chosen
 * moment.
 */
#include "platform/backend/web/WebKeyValueStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "platform/log/Log.h"

namespace spool {
namespace {

/// The browser's storage in memory; it can be told to refuse writes, as a full storage does.
struct MemoryStorage final : WebStorage {
    // Both pointers lead to the fixture's members. The storage object dies with the store that
    // owns it, while the entries must remain for the next store, and the flag can be flipped while
    // a store is open.
    std::map<std::string, std::string>* entries;
    bool* refuse;
    MemoryStorage(std::map<std::string, std::string>& e, bool& r) : entries(&e), refuse(&r) {}
    std::optional<std::string> Read(const std::string& name) const override {
        const auto it = entries->find(name);
        // A missing name gives nullopt, which keeps it apart from any stored text.
        if (it == entries->end()) return std::nullopt;
        return it->second;
    }
    bool Write(const std::string& name, const std::string& text) override {
        // A refused write leaves the earlier entry as it was.
        if (*refuse) return false;
        (*entries)[name] = text;
        return true;
    }
};

class WebKeyValueStoreTest : public testing::Test {
protected:
    // The captured log is reached through static calls, so entries from an earlier test would
    // otherwise be counted in this one.
    void SetUp() override { Log::ClearCaptured(); }
    // Every call makes a new store over the same entries, as reloading the page would.
    std::unique_ptr<WebKeyValueStore> Open() {
        return std::make_unique<WebKeyValueStore>(std::make_unique<MemoryStorage>(entries, refuse));
    }
    bool Logged(LogLevel level, const std::string& part) const {
        for (const LogEntry& e : Log::Captured())
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::map<std::string, std::string> entries;
    bool refuse = false;
};

TEST_F(WebKeyValueStoreTest, AFramesChangesReachTheBrowsersStorageTogetherAtSave) {
    auto store = Open();
    store->SetInt("LevelCounter", 3);
    store->SetInt("LevelNum", -2);
    EXPECT_EQ(entries.count("spool.progress"), 0u) << "nothing is written before the frame's save";
    store->Save();
    // The exact text is compared, so the order of the keys and the absence of spaces matter as
    // well.
    EXPECT_EQ(entries.at("spool.progress"), R"({"LevelCounter":3,"LevelNum":-2})");
    store->DeleteKey("LevelNum");
    store->SetInt("LevelCounter", 4);
    EXPECT_EQ(entries.at("spool.progress"), R"({"LevelCounter":3,"LevelNum":-2})");
    // The counter is back at its saved value, but the deletion of LevelNum is still unsaved, so
    // closing has something to write.
    store->SetInt("LevelCounter", 3);
    store.reset();  // closing saves what is left

    auto again = Open();
    EXPECT_EQ(again->GetInt("LevelCounter"), 3);
    EXPECT_FALSE(again->HasKey("LevelNum"));
    // A missing key reads as 0; HasKey is what tells it from a stored 0.
    EXPECT_EQ(again->GetInt("Missing"), 0);
    EXPECT_EQ(again->All(), (std::vector<std::pair<std::string, int>>{{"LevelCounter", 3}}));
}

TEST_F(WebKeyValueStoreTest, ExtremeIntegersSurviveTheRoundTrip) {
    // The temporary store is closed at the end of the statement, which saves it. The store on the
    // next line must load Low first, or its own save would drop it.
    Open()->SetInt("Low", std::numeric_limits<int>::min());
    Open()->SetInt("High", std::numeric_limits<int>::max());
    EXPECT_EQ(Open()->GetInt("Low"), std::numeric_limits<int>::min());
    EXPECT_EQ(Open()->GetInt("High"), std::numeric_limits<int>::max());
}

class DamagedEntry : public WebKeyValueStoreTest, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedEntry, IsKeptAsideWithAWarningAndPlayStartsFresh) {
    const std::string damaged = GetParam();
    entries["spool.progress"] = damaged;
    auto store = Open();
    EXPECT_TRUE(store->All().empty());
    // An assertion, because the name is used as a key below.
    ASSERT_FALSE(store->keptAside().empty());
    // rfind from position 0 tests for a prefix. What follows the prefix is left open, since it
    // differs from copy to copy.
    EXPECT_EQ(store->keptAside().rfind("spool.progress.damaged-", 0), 0u);
    // The copy is there right after opening, before any Save.
    EXPECT_EQ(entries.at(store->keptAside()), damaged);
    EXPECT_TRUE(Logged(LogLevel::Warning, "is damaged"));
    EXPECT_TRUE(Logged(LogLevel::Warning, store->keptAside()));
    // The fresh progress replaces the damaged entry at its first change; the copy stays.
    store->SetInt("LevelCounter", 1);
    store->Save();
    EXPECT_EQ(entries.at("spool.progress"), R"({"LevelCounter":1})");
    EXPECT_EQ(entries.at(store->keptAside()), damaged);
}

// Among these are an object cut short, JSON that is not an object, and values that are not whole
// numbers or do not fit: 3000000000 is above the int limit of 2147483647. One bad value condemns
// the whole entry.
INSTANTIATE_TEST_SUITE_P(Entries, DamagedEntry,
                         testing::Values("", "{\"LevelCounter\": 4", "[1, 2]", "17", R"({"LevelCounter": "4"})",
                                         R"({"LevelCounter": 4.5})", R"({"LevelCounter": 3000000000})",
                                         R"({"LevelCounter": null})", R"({"LevelCounter": {"a": 1}})"));

TEST_F(WebKeyValueStoreTest, DamageFoundTwiceKeepsBothCopies) {
    entries["spool.progress"] = "first";
    const std::string firstAside = Open()->keptAside();
    entries["spool.progress"] = "second";
    const std::string secondAside = Open()->keptAside();
    // With the same name for both, the second copy would overwrite the first.
    ASSERT_NE(firstAside, secondAside);
    EXPECT_EQ(entries.at(firstAside), "first");
    EXPECT_EQ(entries.at(secondAside), "second");
}

TEST_F(WebKeyValueStoreTest, AWriteTheBrowserRefusesIsKeptAndWrittenLater) {
    auto store = Open();
    refuse = true;
    store->SetInt("LevelCounter", 2);
    store->SetInt("LevelNum", 1);
    store->Save();
    store->Save();
    EXPECT_TRUE(store->unsaved());
    // The refused value can still be read, because the store answers from memory.
    EXPECT_EQ(store->GetInt("LevelCounter"), 2);
    EXPECT_EQ(entries.count("spool.progress"), 0u);
    int errors = 0;
    for (const LogEntry& e : Log::Captured()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1) << "a refusal is reported once, not at every save";

    refuse = false;
    // No value has changed since the refusal; the unsaved state alone has to make this Save write.
    store->Save();
    EXPECT_FALSE(store->unsaved());
    EXPECT_EQ(entries.at("spool.progress"), R"({"LevelCounter":2,"LevelNum":1})");
}

TEST_F(WebKeyValueStoreTest, SettingAnUnsavedValueAgainStillWritesIt) {
    auto store = Open();
    refuse = true;
    store->SetInt("LevelCounter", 2);
    store->Save();
    refuse = false;
    // Memory already holds 2 but the browser never received it, so a set that changes nothing must
    // not clear the unsaved state.
    store->SetInt("LevelCounter", 2);
    store->Save();
    EXPECT_EQ(entries.at("spool.progress"), R"({"LevelCounter":2})");
}

}  // namespace
}  // namespace spool
