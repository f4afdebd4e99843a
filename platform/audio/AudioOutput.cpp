#include "platform/audio/AudioOutput.h"

#include <map>

namespace spool {
namespace {

/// Plays nothing and remembers nothing; what runs until an output is installed.
class SilentAudioOutput final : public AudioOutput {
public:
    void Play(AudioVoice, std::shared_ptr<const AudioClip>, float) override {}
    void Stop(AudioVoice) override {}
    bool IsPlaying(AudioVoice) const override { return false; }
    void Release(AudioVoice) override {}
};

AudioOutput*& Installed() {
    static AudioOutput* output = nullptr;
    return output;
}

}  // namespace

AudioOutput& AudioOutput::Current() {
    static SilentAudioOutput silent;
    return Installed() ? *Installed() : silent;
}

void AudioOutput::Install(AudioOutput* output) {
    Installed() = output;
}

}  // namespace spool
