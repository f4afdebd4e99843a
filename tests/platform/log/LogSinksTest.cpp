/*
 * Exercises the places a log line can reach: the in-memory capture list, a file and stderr. Log's
 * settings are static and shared by the whole process, so the fixture sets a known state before
 * each test and puts the console back afterwards. The capture list and the file keep rich text
 * tags verbatim, while a console that is no terminal shows the text without them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log/Log.h"

namespace spool {
namespace {

class LogSinks : public testing::Test {
protected:
    void SetUp() override {
        // Off here, so that lines logged by the other tests do not reach stderr; the console tests
        // choose their own mode.
        Log::SetConsoleMode(ConsoleMode::Off);
        Log::SetCaptureEnabled(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        // Covers a test that stopped at a fatal assertion before its own CloseFile. It also runs
        // when no file is open, so CloseFile must accept having nothing to close.
        Log::CloseFile();
        Log::SetConsoleMode(ConsoleMode::All);
        Log::ClearCaptured();
    }
};

// The process id keeps parallel runs apart. Leftovers are removed first, since an id can come
// round again.
std::filesystem::path FreshFolder(const std::string& name) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("spool-log-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LogSinks, CaptureKeepsLevelsAndTextsVerbatimInOrder) {
    Log::Info("<color=red>Check Again</color>");
    Log::Warning("Level is loading");
    Log::Error("<b>You are trying to set null to a new level</b>");
    const std::vector<LogEntry> expected = {
        {LogLevel::Info, "<color=red>Check Again</color>"},
        {LogLevel::Warning, "Level is loading"},
        {LogLevel::Error, "<b>You are trying to set null to a new level</b>"},
    };
    EXPECT_EQ(Log::Captured(), expected);
    Log::ClearCaptured();
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(LogSinks, DisabledCaptureKeepsNothing) {
    Log::SetCaptureEnabled(false);
    Log::Info("not kept");
    // Capture is on again before the list is read, which shows that lines logged while it was off
    // are dropped and not merely held back.
    Log::SetCaptureEnabled(true);
    Log::Info("kept");
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, "kept");
}

TEST_F(LogSinks, LinesFromManyThreadsAreAllKeptWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while earlier threads still
        // run.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Warning(Log::Format("thread {0} line {1}", t, i));
        });
    }
    // Joining first makes the list final: 8 threads with 500 lines each must give 4000 entries.
    for (std::thread& thread : threads) thread.join();
    const std::vector<LogEntry> captured = Log::Captured();
    ASSERT_EQ(captured.size(), size_t{kThreads * kLines});
    // Each thread's lines arrive complete and in the order that thread wrote them.
    std::vector<int> next(kThreads, 0);
    // Lines of different threads may interleave freely. next[thread] holds the line number due
    // from each thread, so a lost, doubled or reordered line breaks the comparison.
    for (const LogEntry& entry : captured) {
        int thread = -1;
        int line = -1;
        ASSERT_EQ(std::sscanf(entry.text.c_str(), "thread %d line %d", &thread, &line), 2) << entry.text;
        // These range checks are fatal because thread is used as an index into next right after
        // them.
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(line, next[thread]++);
    }
}

TEST_F(LogSinks, FileKeepsTagsVerbatimAfterTheLevel) {
    const auto path = FreshFolder("file") / "game.log";
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("<color=orange>Try Move From Queue - 3</color>");
    Log::Error("broken");
    // The file is read only after closing, so the comparison does not depend on when the sink
    // flushes.
    Log::CloseFile();
    Log::Info("after close");
    EXPECT_EQ(ReadFile(path), "[info] <color=orange>Try Move From Queue - 3</color>\n[error] broken\n");
    std::filesystem::remove_all(path.parent_path());
}

TEST_F(LogSinks, FileThatCannotBeOpenedIsReportedNamingIt) {
    const auto folder = FreshFolder("badfile");
    // The parent folder is not created, so opening must fail, and OpenFile may not create folders
    // on its own.
    const auto path = folder / "missing-folder" / "game.log";
    EXPECT_FALSE(Log::OpenFile(path));
    const std::vector<LogEntry> captured = Log::Captured();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].level, LogLevel::Error);
    EXPECT_NE(captured[0].text.find(path.string()), std::string::npos) << captured[0].text;
    std::filesystem::remove_all(folder);
}

TEST_F(LogSinks, ConsoleThatIsNoTerminalShowsTextWithoutTags) {
    if (isatty(STDERR_FILENO)) GTEST_SKIP() << "stderr is a terminal; this checks the plain form";
    Log::SetConsoleMode(ConsoleMode::All);
    testing::internal::CaptureStderr();
    Log::Info("<color=red>Check Again</color>");
    Log::Warning("<color=#00FF00>green</color>");
    // On the console an info line has no level prefix, unlike the "[info]" it gets in the file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Check Again\nwarning: green\n");
}

TEST_F(LogSinks, QuietConsoleShowsOnlyWarningsAndErrors) {
    if (isatty(STDERR_FILENO)) GTEST_SKIP() << "stderr is a terminal; this checks the plain form";
    Log::SetConsoleMode(ConsoleMode::Quiet);
    testing::internal::CaptureStderr();
    Log::Info("hidden");
    Log::Warning("w");
    Log::Error("e");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: w\nerror: e\n");
    Log::SetConsoleMode(ConsoleMode::Off);
    testing::internal::CaptureStderr();
    Log::Error("silent");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Log::Captured().size(), 4u);  // the capture list sees every line whatever the console shows
}

}  // namespace
}  // namespace spool
