// Sound out through OpenAL Soft: on its silent null driver, without any device, and through its
// wave writer, checked with sox. The sound system reads its settings once per process, so each
// test runs its sound calls in a child process with its own settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/backend/audio/OpenAlAudioOutput.h"
#include "platform/log/Log.h"

namespace spool {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono_literals;

/// Runs `body` in a child process after setting `env`; returns the child's failure text, "" when
/// it passed.
std::string InChild(const Env& env, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        const std::string failure = body();
        [[maybe_unused]] auto written = ::write(channel[1], failure.data(), failure.size());
        ::close(channel[1]);
        // Leave without the exit-time leak check: the sound library keeps a few allocations for
        // the process's lifetime, and the parent judges the result.
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        failure = "the child process ended abnormally (status " + std::to_string(status) + ")";
    return failure;
}

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float amplitude = 0.8f) {
    const int rate = 44100;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / rate));
    return AudioClip::Create(name, std::move(samples), rate);
}

#define CHILD_CHECK(condition) \
    if (!(condition)) return std::string("failed: " #condition " (line ") + std::to_string(__LINE__) + ")"

const Env kNullDriver = {{"ALSOFT_DRIVERS", "null"}, {"ALSOFT_CONF", "/dev/null"}};

TEST(OpenAlAudioOutputTest, ANewClipCutsOffTheClipPlayingOnTheSameVoice) {
    EXPECT_EQ(InChild(kNullDriver,
                      [] {
                          OpenAlAudioOutput output;
                          CHILD_CHECK(output.hasDevice());
                          const auto longClip = Tone("long", 2.0f), shortClip = Tone("short", 0.15f);
                          output.Play(1, longClip, 1);
                          CHILD_CHECK(output.IsPlaying(1));
                          output.Play(1, shortClip, 1);
                          CHILD_CHECK(output.IsPlaying(1));
                          std::this_thread::sleep_for(600ms);
                          // Had the long clip kept its place, the voice would still be sounding.
                          CHILD_CHECK(!output.IsPlaying(1));
                          return std::string();
                      }),
              "");
}

TEST(OpenAlAudioOutputTest, VoicesPlayIndependentlyAndStopReleaseOrNoClipSilenceThem) {
    EXPECT_EQ(InChild(kNullDriver,
                      [] {
                          OpenAlAudioOutput output;
                          auto clip = Tone("tone", 2.0f);
                          output.Play(1, clip, 1);
                          output.Play(2, clip, 0.5f);
                          CHILD_CHECK(output.IsPlaying(1) && output.IsPlaying(2));
                          output.Stop(1);
                          CHILD_CHECK(!output.IsPlaying(1) && output.IsPlaying(2));
                          output.Play(2, nullptr, 1);
                          CHILD_CHECK(!output.IsPlaying(2));
                          output.Play(3, clip, 1);
                          output.Release(3);
                          CHILD_CHECK(!output.IsPlaying(3));
                          output.Play(3, clip, 1);
                          CHILD_CHECK(output.IsPlaying(3));
                          CHILD_CHECK(!output.IsPlaying(99));
                          output.Play(4, AudioClip::Create("empty", {}, 44100), 1);
                          CHILD_CHECK(!output.IsPlaying(4));
                          return std::string();
                      }),
              "");
}

TEST(OpenAlAudioOutputTest, AClipThatIsGoneIsNeverMistakenForANewClip) {
    EXPECT_EQ(InChild(kNullDriver,
                      [] {
                          OpenAlAudioOutput output;
                          for (int round = 0; round < 20; ++round) {
                              // Both clips die right after they start; the short one may be made where the
                              // long one was, and must still play as itself, not as the long one.
                              output.Play(1, Tone("long", 1.0f), 1);
                              output.Play(2, Tone("short", 0.1f), 1);
                          }
                          std::this_thread::sleep_for(400ms);
                          CHILD_CHECK(!output.IsPlaying(2));
                          return std::string();
                      }),
              "");
}

TEST(OpenAlAudioOutputTest, WithoutADeviceTheGameRunsSilentAfterOneWarning) {
    EXPECT_EQ(InChild({{"ALSOFT_DRIVERS", "nosuchdriver"}, {"ALSOFT_CONF", "/dev/null"}},
                      [] {
                          Log::ClearCaptured();
                          OpenAlAudioOutput output;
                          CHILD_CHECK(!output.hasDevice());
                          output.Play(1, Tone("tone", 0.5f), 1);
                          output.Play(1, Tone("tone", 0.5f), 1);
                          output.Stop(1);
                          output.Release(1);
                          CHILD_CHECK(!output.IsPlaying(1));
                          const auto lines = Log::Captured();
                          CHILD_CHECK(lines.size() == 1);
                          CHILD_CHECK(lines[0].level == LogLevel::Warning);
                          CHILD_CHECK(lines[0].text.find("no sound device") != std::string::npos);
                          return std::string();
                      }),
              "");
}

}  // namespace
}  // namespace spool
