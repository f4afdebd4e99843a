// The game in a real window on a virtual display: a mouse click on a hinge unfolds it. Skipped
// where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>


namespace fs = std::filesystem;

namespace {

constexpr int kWindowHeight = 960;  // the window opens 540 × 960, portrait

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

/// A child process started with the given environment additions; stopped when it goes.
class Child {
public:
    Child(std::vector<std::string> argv, std::vector<std::string> env) {
        pid_ = fork();
        if (pid_ != 0) return;
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() {
        if (pid_ <= 0 || exited_) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    /// The exit status once the process ends within `seconds`, else -1.
    int Wait(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    bool Running() {
        return !exited_ && waitpid(pid_, nullptr, WNOHANG) == 0;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

/// The dump the game rewrites while it runs, or null while there is none yet.
nlohmann::json ReadDump(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

/// The window point (from the top-left corner) of hinge 1 once the level is playable and the
/// framing has settled: the hinge stands still over three dumps written at different frames
/// (on a slow machine the game may not have written a new dump between two reads, and the same
/// dump read twice says nothing about the camera still easing).
std::optional<std::pair<int, int>> SettledFirstFold(const fs::path& dumpPath, Child& play) {
    nlohmann::json last;
    long lastFrame = -1;
    int stillDumps = 0;
    for (int i = 0; i < 600 && play.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        nlohmann::json dump = ReadDump(dumpPath);
        if (dump.is_discarded() || dump.is_null() || !dump["levels"].value("IsGameStarted", false)) continue;
        if (dump["pivots"].size() < 2 || !dump["frame"].is_number()) continue;
        const long frame = dump["frame"].get<long>();
        if (frame == lastFrame) continue;
        lastFrame = frame;
        const auto& screen = dump["pivots"][1]["screen"];
        stillDumps = !last.is_null() && screen == last ? stillDumps + 1 : 0;
        last = screen;
        if (stillDumps >= 2)
            return std::make_pair(int(screen[0].get<float>() + 0.5f),
                                  kWindowHeight - int(screen[1].get<float>() + 0.5f));
    }
    return std::nullopt;
}

bool RunTool(const std::string& display, const std::string& command) {
    return std::system(("export DISPLAY=" + display + "; " + command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(WindowTap, AClickOnAHingeInTheWindowUnfoldsIt) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const fs::path dir = fs::temp_directory_path() / ("spool-window-tap-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Other suites on the machine may hold a display of the same number: Xvfb then exits at
    // once, and the next number is tried.
    std::string display;
    std::unique_ptr<Child> xvfb;
    for (int attempt = 0; attempt < 8 && !(xvfb && xvfb->Running()); ++attempt) {
        // Appended rather than concatenated: GCC 12 warns falsely on ":" + string (-Wrestrict).
        display = ":";
        display += std::to_string(90 + (getpid() + 53 * attempt) % 400);
        xvfb = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            std::vector<std::string>{});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(xvfb->Running()) << "Xvfb did not start on " << display << " nor on the numbers before it";

    const fs::path dumpPath = dir / "state.json";
    Child play({SPOOL_BINARY, "play", "--store", (dir / "progress.db").string(), "--dump", dumpPath.string(),
                "--dump-every", "0.2"},
               {"DISPLAY=" + display, "ASAN_OPTIONS=detect_leaks=0", "ALSOFT_DRIVERS=null"});
    const auto at = SettledFirstFold(dumpPath, play);
    ASSERT_TRUE(at) << "the first level never became playable in the window";
    const auto [x, y] = *at;
    const std::string window = "$(xdotool search --name Spool | head -1)";
    ASSERT_TRUE(RunTool(display, "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                     std::to_string(y) + " mousedown 1 sleep 0.05 mouseup 1"));
    bool unfolded = false;
    for (int i = 0; i < 120 && !unfolded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        nlohmann::json dump = ReadDump(dumpPath);
        unfolded = !dump.is_discarded() && !dump.is_null() && dump["pivots"].size() >= 2 &&
                   dump["pivots"][1]["Folded"] == false;
    }
    ASSERT_TRUE(RunTool(display, "xdotool key --window " + window + " Escape"));
    ASSERT_EQ(play.Wait(30), 0) << "spool play did not quit cleanly on Escape";

    EXPECT_TRUE(unfolded) << "the click at " << x << "," << y << " did not unfold the hinge";
    nlohmann::json end = ReadDump(dumpPath);  // written once more as the game quits
    ASSERT_FALSE(end.is_discarded() || end.is_null());
    EXPECT_EQ(end["levels"]["foldsAmount"], 1);
    fs::remove_all(dir);
}
