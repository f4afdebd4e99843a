/*
 * Runs SqliteKeyValueStore against real files in a temporary folder: normal saving, locked and
 * read-only files, damaged files and paths that cannot hold a save. A test usually prepares the
 * file through one store or a RawDatabase, opens it again through the store, and compares values,
 * folder contents and captured log lines. Changes stay in memory until Save or the closing of the
 * store writes them, so many tests close a store by scope, reset or a temporary before looking at
 * the file. The log is shared by the whole process and is cleared before each test, because the
 * number of messages is part of what is checked.
 */
#include "platform/storage/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/log/Log.h"
#include "tests/platform/storage/RawDatabase.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

// Gives each test its own folder and an empty captured log. Parameterised suites below derive from
// it to reuse the same helpers.
class SqliteStore : public testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleMode(ConsoleMode::Off);
        Log::SetCaptureEnabled(true);
        Log::ClearCaptured();
    }

    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns one. After a failure the result is null, so a test that must not go on has to check
    // it itself.
    std::unique_ptr<SqliteKeyValueStore> OpenOrFail(const std::filesystem::path& at) {
        std::string error;
        auto store = SqliteKeyValueStore::TryOpen(at, error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    // Keeps the order in which the lines were logged, which lets tests check warnings by index.
    static std::vector<LogEntry> CapturedAt(LogLevel level) {
        std::vector<LogEntry> lines;
        for (const LogEntry& entry : Log::Captured()) {
            if (entry.level == level) lines.push_back(entry);
        }
        return lines;
    }

    // The names of the moved-aside copies of save.db (without their log files), sorted.
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> moved;
        for (const std::string& name : folder.Names()) {
            // The "corrupt-" prefix leaves out "save.db.unreadable-" copies, which are made while
            // the original stays in use.
            if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                moved.push_back(name);
            }
        }
        return moved;
    }

    // Must be declared before `path`, whose initialiser uses it; members are initialised in order
    // of declaration.
    TempFolder folder;
    std::filesystem::path path = folder / "save.db";
};

TEST_F(SqliteStore, ReopeningSeesEveryValueAndDeletion) {
    {
        // There is no Save in this block: closing the store at its end has to write the pending
        // changes.
        auto store = OpenOrFail(path);
        store->SetInt("LevelCounter", 12);
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    auto reopened = OpenOrFail(path);
    // All() is expected in byte order of the keys, so the capital L sorts before "max" and "min".
    const std::vector<std::pair<std::string, int>> expected = {
        {"LevelCounter", 12}, {"max", INT_MAX}, {"min", INT_MIN}};
    EXPECT_EQ(reopened->All(), expected);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(SqliteStore, ChangesReachTheFileTogetherAtSave) {
    auto store = OpenOrFail(path);
    std::vector<std::string> steps;
    // Called at two points of a commit. The second connection counts rows each time: 0 at Written,
    // when the changes are not yet visible to others, and 2 at Durable.
    store->SetCommitObserver([&](SqliteKeyValueStore::CommitStep step) {
        RawDatabase during(path);  // another reader sees the file as it was until the commit is durable
        steps.push_back((step == SqliteKeyValueStore::CommitStep::Written ? "written:" : "durable:") +
                        std::to_string(during.Entries().size()));
    });
    store->SetInt("Stage", 4);
    store->SetInt("Tutorial", 1);
    store->SetInt("LevelCounter", 2);
    store->DeleteKey("Tutorial");
    EXPECT_EQ(store->GetInt("Stage"), 4);  // seen at once by the game
    RawDatabase raw(path);
    EXPECT_TRUE(raw.Entries().empty()) << "a change reached the file before the Save";
    // Counts changed keys, not calls: four calls touched Stage, Tutorial and LevelCounter. The
    // deleted Tutorial still counts, since its deletion is also waiting to be written.
    EXPECT_EQ(store->UnsavedCount(), 3u);

    store->Save();
    const std::map<std::string, long long> expected = {{"LevelCounter", 2}, {"Stage", 4}};
    EXPECT_EQ(raw.Entries(), expected);
    EXPECT_EQ(steps, (std::vector<std::string>{"written:0", "durable:2"}));
    store->Save();  // nothing changed: no second commit
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // Killing the process cannot show a missing sync; only the setting can.
    EXPECT_TRUE(store->SyncsEveryCommit());
}

TEST_F(SqliteStore, MissingFoldersAreCreated) {
    const auto nested = folder / "data/spool/progress.db";
    auto store = OpenOrFail(nested);
    store->SetInt("LevelNum", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

TEST_F(SqliteStore, ValueThatIsNoIntReadsAsMissingWithAWarningNamingTheKey) {
    // The temporary store is destroyed at the end of this statement, which writes the value and
    // closes the file before the raw connection opens it.
    OpenOrFail(path)->SetInt("good", 5);
    {
        RawDatabase raw(path);
        // SQLite stores text even in an INTEGER column, and 4294967296 is 2^32, which SQLite can
        // hold but a 32-bit int cannot. One value fails by type and the other by range.
        ASSERT_EQ(raw.Execute("INSERT INTO entries VALUES ('word', 'abc'), ('huge', 4294967296)"), "");
    }
    auto store = OpenOrFail(path);
    EXPECT_EQ(store->GetInt("good"), 5);
    EXPECT_FALSE(store->HasKey("word"));
    EXPECT_FALSE(store->HasKey("huge"));
    // One warning for each unreadable key, in key order, then one that names the copy of the file.
    const std::vector<LogEntry> warnings = CapturedAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    for (const LogEntry& warning : warnings) EXPECT_NE(warning.text.find(path.string()), std::string::npos);
    EXPECT_NE(warnings[0].text.find("\"huge\""), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[1].text.find("\"word\""), std::string::npos) << warnings[1].text;
    // The file as it was is kept before anything replaces the unreadable values.
    std::filesystem::path copy;
    for (const std::string& name : folder.Names())
        if (name.starts_with("save.db.unreadable-")) copy = folder / name;
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(warnings[2].text.find(copy.string()), std::string::npos) << warnings[2].text;
    const std::map<std::string, long long> kept = RawDatabase(copy).Entries();
    // Entries() reads 'abc' as the number 0, so the count shows that the row survived, while
    // "huge" can be compared by value.
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.at("huge"), 4294967296LL);
}

TEST_F(SqliteStore, RefusedWriteStaysVisibleAndIsWrittenAtTheNextSave) {
    auto store = OpenOrFail(path);
    store->SetInt("LevelCounter", 1);
    store->Save();
    RawDatabase other(path);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode
    // readers are not blocked, so only the store's commit fails.
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), "");  // holds the write lock past the store's patience

    store->SetInt("LevelCounter", 2);
    store->Save();
    store->Save();  // within the second of waiting: neither tried again nor reported again
    EXPECT_EQ(store->GetInt("LevelCounter"), 2);
    // Both Saves left the change queued. It is one key, however often it was set or tried.
    EXPECT_EQ(store->UnsavedCount(), 1u);
    const std::vector<LogEntry> errors = CapturedAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("tried again"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find(path.string()), std::string::npos) << errors[0].text;
    EXPECT_FALSE(store->Warning().empty());

    ASSERT_EQ(other.Execute("COMMIT"), "");
    // Outlasts the one second the store waits between attempts; a Save made sooner would not try
    // to write.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store->Save();
    EXPECT_TRUE(store->Warning().empty());
    EXPECT_EQ(store->UnsavedCount(), 0u);
    // Closes the store so that the value read next comes from the file and not from its memory.
    store.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("LevelCounter"), 1 + 1);
}

TEST_F(SqliteStore, FileLockedByAnotherProgramIsLeftInPlace) {
    OpenOrFail(path)->SetInt("LevelCounter", 9);
    auto other = std::make_unique<RawDatabase>(path);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode shuts
    // readers out too, so the store cannot even load the values.
    ASSERT_EQ(other->Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE"), "");
    const std::vector<std::string> before = folder.Names();

    std::unique_ptr<KeyValueStore> store = SqliteKeyValueStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("LevelCounter"));  // the fallback in memory starts empty
    // A lock is reported as an error and not as damage: no warning appears, and the unchanged
    // folder shows that no file was moved aside or added.
    EXPECT_EQ(CapturedAt(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(CapturedAt(LogLevel::Warning).empty());
    EXPECT_EQ(folder.Names(), before);

    // Once the lock is gone the progress is all there.
    other.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("LevelCounter"), 9);
}

// A save file the store cannot use as it is: each case makes one at `path`.
struct DamageCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Runs before the store opens `path`, in a folder that is still empty.
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;  // a piece of the warning that says what was wrong
};

// Writes enough rows to spread over many pages, so that a case can damage the file behind its
// header. The store closes on return, which puts the data in the file before the caller reads its
// bytes.
void MakeStoreWithManyKeys(const std::filesystem::path& path) {
    std::string error;
    auto store = SqliteKeyValueStore::TryOpen(path, error);
    ASSERT_NE(store, nullptr) << error;
    for (int i = 0; i < 2000; ++i) store->SetInt("LevelAttempt" + std::to_string(i), i);
}

// Closes its connection on return, so the file is complete when its bytes are read. A failed
// ASSERT leaves only this helper, not the test that called it.
void Raw(const std::filesystem::path& path, const std::string& sql) {
    RawDatabase raw(path);
    ASSERT_EQ(raw.Execute(sql), "");
}

class DamagedSaveFile : public SqliteStore, public testing::WithParamInterface<DamageCase> {};

// Runs once for each damage case. The file must move to a "corrupt-" name byte for byte, one
// warning must name both paths and the cause, and the store opened in its place must be empty and
// able to save.
TEST_P(DamagedSaveFile, IsMovedAsideUntouchedAndPlayStartsFresh) {
    GetParam().make(path);
    // Taken before the store opens the file, since afterwards `path` holds the fresh database.
    const std::string original = ReadBytes(path);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));

    auto store = OpenOrFail(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->All().empty());

    const std::vector<std::string> copies = MovedAside();
    // Has to stop the test on failure, because the next line takes the first element.
    ASSERT_EQ(copies.size(), 1u);
    const std::string& moved = copies[0];
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadBytes(folder / moved) == original) << "the moved copy differs from the damaged file";

    const std::vector<LogEntry> warnings = CapturedAt(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(path.string()), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find((folder / moved).string()), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(GetParam().reason), std::string::npos) << warnings[0].text;
    EXPECT_FALSE(store->Warning().empty()) << "the player is not told that the save was replaced";

    // The fresh store is a working one.
    store->SetInt("LevelCounter", 3);
    store.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("LevelCounter"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveFile,
    testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::filesystem::path& p) {
                       // Longer than a database header, but it begins with 'x' and not with
                       // SQLite's header text, so it is refused for its content and not for its
                       // length.
                       WriteBytes(p, std::string(3000, 'x') + "LevelCounter=4\n");
                   },
                   "not a database"},
        DamageCase{"ZeroLength", [](const std::filesystem::path& p) { WriteBytes(p, ""); }, "0 bytes long"},
        DamageCase{"OneByte", [](const std::filesystem::path& p) { WriteBytes(p, "S"); }, "1 bytes long"},
        DamageCase{"OverwrittenPage",
                   [](const std::filesystem::path& p) {
                       MakeStoreWithManyKeys(p);
                       std::string bytes = ReadBytes(p);
                       // Guards the iterators below: the fill ends at byte 16384, so the file must
                       // be longer than that.
                       ASSERT_GT(bytes.size(), 4u * 4096);
                       // Overwrites bytes 12388 to 16383, the fourth block of 4096 bytes except
                       // for its first 100. The header at the start of the file stays whole, so
                       // the file still looks like a database.
                       std::fill(bytes.begin() + 3 * 4096 + 100, bytes.begin() + 4 * 4096, '\xA5');
                       WriteBytes(p, bytes);
                   },
                   "damaged ("},
        DamageCase{"TruncatedFile",
                   [](const std::filesystem::path& p) {
                       MakeStoreWithManyKeys(p);
                       const std::string bytes = ReadBytes(p);
                       // The first half keeps a valid header, but the pages it counts on are
                       // partly gone.
                       WriteBytes(p, bytes.substr(0, bytes.size() / 2));
                   },
                   "damaged ("},
        DamageCase{
            "TablesOfAnotherProgram",
            [](const std::filesystem::path& p) { Raw(p, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
            "wrong schema"},
        DamageCase{"WrongColumns",
                   [](const std::filesystem::path& p) {
                       // The table has the expected name, so the check has to look at its columns
                       // as well.
                       Raw(p, "CREATE TABLE entries (key TEXT, value TEXT, extra)");
                   },
                   "wrong schema"},
        DamageCase{"AnotherProgramsMark",
                   [](const std::filesystem::path& p) {
                       // This table has a key and an integer value column; the application_id is
                       // what marks the file as belonging to something else.
                       Raw(p,
                           "PRAGMA application_id = 42; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, "
                           "value INTEGER NOT NULL) WITHOUT ROWID");
                   },
                   "another program"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SqliteStore, DamagedFileTakesItsLogFilesAlong) {
    WriteBytes(path, std::string(4096, 'x'));
    WriteBytes(folder / "save.db-wal", "wal bytes");
    WriteBytes(folder / "save.db-shm", "shm bytes");
    // Opening does the move, and the reset closes the fresh store at once so that only files on
    // disk are compared.
    OpenOrFail(path).reset();
    const std::vector<std::string> copies = MovedAside();
    ASSERT_EQ(copies.size(), 1u);
    const std::string& moved = copies[0];
    EXPECT_TRUE(ReadBytes(folder / moved) == std::string(4096, 'x'));
    // The log must follow its database under the same new name, because SQLite finds it by adding
    // "-wal" to the file name.
    EXPECT_EQ(ReadBytes(folder / (moved + "-wal")), "wal bytes");
    // The shared-memory index is SQLite's scratch space, rebuilt from the log; only its place matters.
    EXPECT_TRUE(std::filesystem::exists(folder / (moved + "-shm")));
}

TEST_F(SqliteStore, EveryDamagedCopyIsKept) {
    for (int round = 0; round < 3; ++round) {
        // Replaces the fresh store left by the round before with a new damaged file: all 'a', then
        // 'b', then 'c'. Rounds can fall within one second, so their names may clash and need the
        // numbered form.
        WriteBytes(path, std::string(4096, static_cast<char>('a' + round)));
        OpenOrFail(path).reset();
    }
    std::vector<std::string> contents;
    for (const std::string& name : MovedAside()) contents.push_back(ReadBytes(folder / name).substr(0, 1));
    // Sorting by content makes the check independent of which copy got which name.
    std::sort(contents.begin(), contents.end());
    // Three whole copies, one per damaged file; none replaced another.
    EXPECT_EQ(contents, (std::vector<std::string>{"a", "b", "c"}));
    for (const std::string& name : MovedAside()) EXPECT_EQ(std::filesystem::file_size(folder / name), 4096u);
}

// A path that can never hold a save file: each case blocks `path` in its own way.
struct BlockedCase {
    const char* name;
    // Returns the path to open, which need not be the fixture's `path`: one case needs a path
    // below a file.
    std::function<std::filesystem::path(const TempFolder&)> make;
    const char* advice;  // what the error tells the player to do
};

class UnusablePath : public SqliteStore, public testing::WithParamInterface<BlockedCase> {};

// Covers both ways in. TryOpen returns null with a message, while Open returns a store in memory
// that works for the session, logs one error with advice and sets a warning. Neither may change
// the folder.
TEST_P(UnusablePath, FallsBackToMemoryWithAnErrorAndTouchesNothing) {
    const std::filesystem::path blocked = GetParam().make(folder);
    const std::vector<std::string> before = folder.Names();

    std::string error;
    EXPECT_EQ(SqliteKeyValueStore::TryOpen(blocked, error), nullptr);
    EXPECT_FALSE(error.empty());
    // Drops what TryOpen may have logged, so that the single error counted below comes from Open.
    Log::ClearCaptured();

    std::unique_ptr<KeyValueStore> store = SqliteKeyValueStore::Open(blocked);
    ASSERT_NE(store, nullptr);
    store->SetInt("LevelCounter", 2);
    EXPECT_EQ(store->GetInt("LevelCounter"), 2);
    const std::vector<LogEntry> errors = CapturedAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(blocked.string()), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find(GetParam().advice), std::string::npos) << errors[0].text;
    EXPECT_TRUE(CapturedAt(LogLevel::Warning).empty());
    EXPECT_FALSE(store->Warning().empty());
    EXPECT_EQ(folder.Names(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusablePath,
                         testing::Values(BlockedCase{"ParentIsAFile",
                                                     [](const TempFolder& f) {
                                                         // A file stands where the save's folder should be,
                                                         // so that folder can be neither used nor created.
                                                         WriteBytes(f / "blocker", "a file, not a folder");
                                                         return f / "blocker" / "save.db";
                                                     },
                                                     "check that the folder can be written"},
                                         BlockedCase{"PathIsAFolder",
                                                     [](const TempFolder& f) {
                                                         // The parent folder is usable here, but the name of
                                                         // the save itself is taken by a folder.
                                                         std::filesystem::create_directories(f / "save.db");
                                                         return f / "save.db";
                                                     },
                                                     "move or rename the folder"}),
                         [](const testing::TestParamInfo<BlockedCase>& info) {
                             return std::string(info.param.name);
                         });


// A save another program holds the write lock of is still played from; the changes wait.
TEST_F(SqliteStore, LockedFileIsPlayedFromAndWrittenOnceTheLockGoes) {
    {
        auto store = OpenOrFail(path);
        store->SetInt("LevelCounter", 7);
    }
    auto other = std::make_unique<RawDatabase>(path);
    // Holds only the write lock, so the store can still load the value 7. An exclusive lock would
    // have forced the fallback in memory.
    ASSERT_EQ(other->Execute("BEGIN IMMEDIATE"), "");

    auto store = OpenOrFail(path);
    EXPECT_FALSE(store->Writable());
    EXPECT_EQ(store->GetInt("LevelCounter"), 7);
    EXPECT_FALSE(store->Warning().empty());
    ASSERT_EQ(CapturedAt(LogLevel::Warning).size(), 1u);
    store->SetInt("LevelCounter", 8);
    store->Save();
    EXPECT_EQ(store->UnsavedCount(), 1u);

    // Closing the connection rolls back its open transaction and so frees the lock.
    other.reset();
    // Waits past the store's one-second pause between attempts, so that the next Save tries again
    // and can become writable.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store->Save();
    EXPECT_TRUE(store->Writable());
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_TRUE(store->Warning().empty());
    EXPECT_EQ(RawDatabase(path).Entries().at("LevelCounter"), 8);
}

// Makes a file unwritable, or lifts that again: the permission bits bind an ordinary user; the
// superuser (as in many containers) is held only by the immutable attribute.
bool SetReadOnly(const std::filesystem::path& file, bool readOnly) {
    namespace fs = std::filesystem;
    // The owner's write bit is enough here, and a failure to change it throws, so this branch
    // returns true whenever it returns.
    if (geteuid() != 0) {
        fs::permissions(file, readOnly ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
        return true;
    }
    // The immutable attribute depends on the file system and on the rights of the process. A
    // non-zero exit status becomes false, which lets the caller skip the test.
    const std::string command = std::string("chattr ") + (readOnly ? "+i" : "-i") + " '" + file.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST_F(SqliteStore, ReadOnlyFileIsPlayedFromAndLeftUntouched) {
    OpenOrFail(path)->SetInt("LevelCounter", 5);
    // Read after the temporary store has closed, so these bytes are the finished file that must
    // stay as it is.
    const std::string before = ReadBytes(path);
    if (!SetReadOnly(path, true)) GTEST_SKIP() << "this file system cannot make a file read-only for the superuser";

    auto store = OpenOrFail(path);
    EXPECT_FALSE(store->Writable());
    EXPECT_EQ(store->GetInt("LevelCounter"), 5);
    EXPECT_FALSE(store->Warning().empty());
    store->SetInt("LevelCounter", 6);
    store->Save();
    EXPECT_EQ(store->UnsavedCount(), 1u);
    EXPECT_TRUE(ReadBytes(path) == before);

    // Needed for the store's next attempt, and also for the clean-up: an immutable file cannot be
    // deleted with its folder.
    ASSERT_TRUE(SetReadOnly(path, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    store->Save();
    EXPECT_EQ(store->UnsavedCount(), 0u);
    store.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("LevelCounter"), 6);
}

TEST_F(SqliteStore, SaveDeletedDuringPlayIsWrittenAgainWhole) {
    auto store = OpenOrFail(path);
    store->SetInt("LevelCounter", 4);
    store->SetInt("LevelNum", 3);
    store->Save();
    // Removes the log and its index too; otherwise the new database would meet log files left over
    // from the old one.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);

    store->SetInt("Stage", 2);
    store->Save();
    ASSERT_EQ(CapturedAt(LogLevel::Warning).size(), 1u);
    EXPECT_NE(CapturedAt(LogLevel::Warning)[0].text.find("removed during play"), std::string::npos);
    store.reset();
    // Only Stage was pending at the second Save, yet all three keys must return: the store has to
    // write its whole content from memory, not just the latest change.
    const std::vector<std::pair<std::string, int>> expected = {{"LevelCounter", 4}, {"LevelNum", 3}, {"Stage", 2}};
    EXPECT_EQ(OpenOrFail(path)->All(), expected);
}

}  // namespace
}  // namespace spool
