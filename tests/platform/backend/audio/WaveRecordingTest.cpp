// A clip played through the audio source's output is really sent to the device: OpenAL Soft's
// wave writer records the device's output, and sox finds the sound where it was played and
// silence before and after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/backend/audio/OpenAlAudioOutput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace spool {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// The RMS amplitude of the first channel of `wav` over [start, start + seconds), or -1.
double Rms(const std::filesystem::path& wav, double start, double seconds) {
    const std::string command = "sox '" + wav.string() + "' -n trim " + std::to_string(start) + " " +
                                std::to_string(seconds) + " remix 1 stat 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(R"(RMS\s+amplitude:\s+([0-9.eE+-]+))"))) return -1;
    return std::stod(match[1]);
}

/// Plays `clip` through an audio source about `lead` seconds after the device opens, keeps the
/// device running `tail` seconds more, and returns when the play happened after the device opened.
/// Runs in a child process, because the sound system reads its settings once per process.
double RecordInChild(const std::filesystem::path& config, const std::filesystem::path& offsetFile,
                     const std::filesystem::path& recipe, double lead, double tail) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ALSOFT_CONF", config.c_str(), 1);
        ::unsetenv("ALSOFT_DRIVERS");
        int code = 1;
        {
            OpenAlAudioOutput output;
            const auto opened = Clock::now();
            if (output.hasDevice()) {
                AudioOutput::Install(&output);
                Runtime runtime;
                auto* source = GameObject::Create("Main Camera")->AddComponent<AudioSource>();
                source->clip = SoundRecipe::Load(recipe).Render();
                std::this_thread::sleep_for(std::chrono::duration<double>(lead));
                source->Play();
                const double playedAt = std::chrono::duration<double>(Clock::now() - opened).count();
                std::this_thread::sleep_for(std::chrono::duration<double>(tail));
                std::ofstream(offsetFile) << playedAt;
                DestroyImmediate(source->gameObject());
                AudioOutput::Install(nullptr);
                code = 0;
            }
        }  // closing the device finishes the wave file
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    double playedAt = -1;
    std::ifstream(offsetFile) >> playedAt;
    return playedAt;
}

TEST(WaveRecordingTest, ThePlayedClipIsHeardWhereItWasPlayedAndSilenceElsewhere) {
    const auto folder = std::filesystem::temp_directory_path() / ("spool-wave-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto wav = folder / "out.wav";
    const auto recipe = folder / "Beep.json";
    std::ofstream(recipe) << R"({"name": "Beep", "gain": 0.8, "layers": [
        {"wave": "sine", "frequency": 440, "duration": 0.6, "attack": 0.005}]})";
    std::ofstream(folder / "alsoft.conf") << "drivers = wave\n[wave]\nfile = " << wav.string() << "\n";

    const double playedAt = RecordInChild(folder / "alsoft.conf", folder / "offset", recipe, 0.5, 1.3);
    ASSERT_GT(playedAt, 0) << "the wave writer could not be opened";
    ASSERT_TRUE(std::filesystem::exists(wav));

    const double before = Rms(wav, 0.05, playedAt - 0.2);
    // The margins allow for the mixer running late under load: it then mixes the sound in at
    // an earlier place in the file than the moment of the play.
    const double during = Rms(wav, playedAt + 0.1, 0.2);
    const double after = Rms(wav, playedAt + 0.9, 0.3);
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 0.001) << "sound before the play";
    EXPECT_GT(during, 0.05) << "no sound while the clip plays";
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 0.001) << "sound after the clip ended";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace spool
