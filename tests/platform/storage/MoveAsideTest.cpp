/*
 * Checks that MoveAside renames a file together with its -wal and -shm companions to a name built
 * from a reason and a UTC time. Each test plants small files in its own TempFolder, calls
 * MoveAside, then reads names and contents back from disk. A name already in use is skipped by
 * adding a number, and a missing source gives nullopt without an error.
 */
#include "platform/storage/MoveAside.h"

#include <gtest/gtest.h>

#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

using namespace std::chrono;

// A fixed time keeps the expected names constant. Month to second are single digits, so the name
// must pad them: 20260102T030405Z.
const system_clock::time_point kWhen = sys_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5};

TEST(MoveAside, RenamesTheFileAndItsCompanionsAfterTheUtcTime) {
    TempFolder folder;
    WriteBytes(folder / "save.db", "main");
    WriteBytes(folder / "save.db-wal", "log");
    WriteBytes(folder / "save.db-shm", "index");
    std::error_code error;
    const auto moved = MoveAside(folder / "save.db", error, "corrupt", kWhen);
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, folder / "save.db.corrupt-20260102T030405Z");
    // Names() sorts, so the bare name comes first and "-shm" stands before "-wal".
    const std::vector<std::string> expected = {"save.db.corrupt-20260102T030405Z",
                                               "save.db.corrupt-20260102T030405Z-shm",
                                               "save.db.corrupt-20260102T030405Z-wal"};
    EXPECT_EQ(folder.Names(), expected);
    EXPECT_EQ(ReadBytes(*moved), "main");
    EXPECT_EQ(ReadBytes(folder / "save.db.corrupt-20260102T030405Z-wal"), "log");
}

TEST(MoveAside, TakesTheNextFreeNameAndNeverReplacesAFile) {
    struct Case {
        std::vector<std::string> taken;  // files already in the folder beside save.db
        std::string expected;
    };
    const Case cases[] = {
        {{}, "save.db.old-20260102T030405Z"},
        {{"save.db.old-20260102T030405Z"}, "save.db.old-20260102T030405Z-2"},
        {{"save.db.old-20260102T030405Z", "save.db.old-20260102T030405Z-2"},
         "save.db.old-20260102T030405Z-3"},
        // A name whose companion is taken is not free either: the pair must stay together.
        {{"save.db.old-20260102T030405Z-wal"}, "save.db.old-20260102T030405Z-2"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // Each older file holds its own name as content, so the check after the move would show
        // one that was replaced or swapped.
        for (const std::string& name : c.taken) WriteBytes(folder / name, "older " + name);
        WriteBytes(folder / "save.db", "current");
        std::error_code error;
        const auto moved = MoveAside(folder / "save.db", error, "old", kWhen);
        ASSERT_FALSE(error) << error.message();
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->filename(), c.expected);
        EXPECT_EQ(ReadBytes(*moved), "current");
        for (const std::string& name : c.taken) EXPECT_EQ(ReadBytes(folder / name), "older " + name);
        EXPECT_FALSE(std::filesystem::exists(folder / "save.db"));
    }
}

TEST(MoveAside, MissingFileIsNothingToMove) {
    TempFolder folder;
    std::error_code error;
    EXPECT_EQ(MoveAside(folder / "save.db", error), std::nullopt);
    EXPECT_FALSE(error);
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace spool
