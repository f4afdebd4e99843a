// Kills a writing process at random moments and checks that the save file always reopens intact
// with every acknowledged write in it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "tests/platform/storage/RawDatabase.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool {
namespace {

constexpr int kKeys = 40;
constexpr int kReadTimeoutMs = 10000;

// How the child process writes: the real store, which acknowledges a write once SetInt returned,
// or a faulty one that acknowledges first and only then writes (slowly, so that kills land in
// between) — the control that proves the harness sees a lost write.
enum class Writer { Durable, AcknowledgesFirst };

std::string KeyFor(long long sequence) {
    return "LevelAttempt" + std::to_string(sequence % kKeys);
}

void Acknowledge(int fd, long long sequence) {
    if (write(fd, &sequence, sizeof sequence) != sizeof sequence) _exit(4);
}

[[noreturn]] void RunWriter(const std::filesystem::path& path, Writer writer, int ackFd) {
    Log::SetConsoleMode(ConsoleMode::Off);
    Log::SetCaptureEnabled(false);
    std::string error;
    auto store = SqliteKeyValueStore::TryOpen(path, error);
    if (!store) _exit(3);
    long long sequence = 0;
    for (const auto& [key, value] : store->All()) sequence = std::max<long long>(sequence, value);
    for (;;) {
        ++sequence;
        if (writer == Writer::AcknowledgesFirst) {
            Acknowledge(ackFd, sequence);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        store->SetInt(KeyFor(sequence), static_cast<int>(sequence));
        store->Save();
        if (writer == Writer::Durable) Acknowledge(ackFd, sequence);
    }
}

// The parent's end of the acknowledgement pipe.
class AckReader {
public:
    explicit AckReader(int fd) : fd(fd) {}
    ~AckReader() { close(fd); }

    /// Reads until `count` acknowledgements arrived; false on timeout or when the writer is gone.
    bool ReadUntil(size_t count) {
        while (acks.size() < count) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, kReadTimeoutMs) <= 0) return false;
            if (!ReadSome()) return false;
        }
        return true;
    }
    /// Reads every acknowledgement left in the pipe once the writer is dead.
    void Drain() {
        while (ReadSome()) {
        }
    }

    std::vector<long long> acks;

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<size_t>(got));
        while (pending.size() >= sizeof(long long)) {
            long long sequence = 0;
            std::memcpy(&sequence, pending.data(), sizeof sequence);
            acks.push_back(sequence);
            pending.erase(0, sizeof sequence);
        }
        return true;
    }

    int fd;
    std::string pending;
};

class KillHarness {
public:
    KillHarness(std::filesystem::path path, Writer writer, unsigned seed)
        : path(std::move(path)), writer(writer), random(seed) {}

    /// Starts a writer, kills it at a random moment and checks the file; returns what went
    /// wrong, or "" when the file is intact and holds every acknowledged write.
    std::string RunTrial() {
        int fds[2];
        if (pipe(fds) != 0) return "pipe failed";
        const pid_t child = fork();
        if (child < 0) return "fork failed";
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, writer, fds[1]);
        }
        close(fds[1]);
        AckReader reader(fds[0]);
        if (std::string problem = KillAtRandom(child, reader); !problem.empty()) return problem;
        reader.Drain();
        for (long long sequence : reader.acks) Expect(sequence);
        return Check();
    }

private:
    std::string KillAtRandom(pid_t child, AckReader& reader) {
        // Now and then the kill lands while the writer opens the file; mostly amid its writes.
        std::uniform_int_distribution<int> percent(0, 99);
        bool waited = true;
        if (percent(random) < 10) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        } else {
            waited = reader.ReadUntil(std::uniform_int_distribution<size_t>(1, 30)(random));
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            return "the writer ended by itself (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
        return waited ? "" : "no acknowledgement arrived in time";
    }

    void Expect(long long sequence) {
        long long& highest = expected[KeyFor(sequence)];
        highest = std::max(highest, sequence);
        lastAck = std::max(lastAck, sequence);
    }

    std::string Check() {
        RawDatabase raw(path);
        if (!raw.error.empty()) return "cannot reopen: " + raw.error;
        const std::vector<std::string> integrity = raw.Column("PRAGMA integrity_check");
        if (integrity != std::vector<std::string>{"ok"}) return "integrity check: " + integrity.front();
        const std::map<std::string, long long> stored = raw.Entries();
        for (const auto& [key, sequence] : expected) {
            const auto it = stored.find(key);
            const long long found = it == stored.end() ? 0 : it->second;
            if (found < sequence) {
                return "acknowledged write " + std::to_string(sequence) + " of " + key + " is lost (found " +
                       std::to_string(found) + ")";
            }
        }
        // A writer resumes after the highest stored sequence and dies with at most one write unacknowledged.
        const long long limit = std::max(lastAck, highestStored) + 1;
        for (const auto& [key, value] : stored) {
            if (value > limit) return key + " holds " + std::to_string(value) + ", never written";
            highestStored = std::max(highestStored, value);
        }
        return "";
    }

    std::filesystem::path path;
    Writer writer;
    std::mt19937 random;
    std::map<std::string, long long> expected;  // the highest acknowledged sequence per key
    long long lastAck = 0;
    long long highestStored = 0;  // as found by the previous check
};

unsigned Seed() {
    if (const char* fixed = std::getenv("SPOOL_KILL_SEED"))
        return static_cast<unsigned>(std::strtoul(fixed, nullptr, 10));
    return std::random_device{}();
}

TEST(Durability, StoreKilledAtRandomMomentsAlwaysReopensWithEveryAcknowledgedWrite) {
    Log::SetConsoleMode(ConsoleMode::Off);
    Log::ClearCaptured();
    TempFolder folder;
    const unsigned seed = Seed();
    SCOPED_TRACE("SPOOL_KILL_SEED=" + std::to_string(seed));
    KillHarness harness(folder / "save.db", Writer::Durable, seed);
    constexpr int kTrials = 150;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string problem = harness.RunTrial();
        ASSERT_EQ(problem, "") << "trial " << trial;
    }
    // The store itself never found anything to move aside but, now and then, the empty file a
    // writer killed before its first commit leaves (an empty save is kept aside like any damaged
    // one): nothing that held a write.
    std::string error;
    auto store = SqliteKeyValueStore::TryOpen(folder / "save.db", error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->All().size(), size_t{kKeys});
    EXPECT_TRUE(Log::Captured().empty());
    for (const std::string& name : folder.Names()) {
        if (name.find("corrupt") != std::string::npos) {
            EXPECT_EQ(std::filesystem::file_size(folder / name), 0u) << name << " held data";
        }
    }
}

TEST(Durability, HarnessCatchesAWriterThatAcknowledgesBeforeWriting) {
    TempFolder folder;
    const unsigned seed = Seed();
    SCOPED_TRACE("SPOOL_KILL_SEED=" + std::to_string(seed));
    KillHarness harness(folder / "save.db", Writer::AcknowledgesFirst, seed);
    int caught = 0;
    std::string example;
    constexpr int kTrials = 20;
    for (int trial = 0; trial < kTrials; ++trial) {
        const std::string problem = harness.RunTrial();
        ASSERT_EQ(problem.find("writer ended"), std::string::npos) << problem;
        if (problem.find("is lost") != std::string::npos) {
            ++caught;
            example = problem;
        }
    }
    // Each kill that follows an acknowledgement within the writer's slow 2 ms is a lost write.
    EXPECT_GE(caught, kTrials / 2) << "the harness saw too few of the lost writes";
    RecordProperty("caught", caught);
    std::cout << "negative control: " << caught << " of " << kTrials << " trials lost a write, e.g. "
              << example << "\n";
}

}  // namespace
}  // namespace spool
