#pragma once
// Sound out through OpenAL: one OpenAL source per voice, one buffer per clip.
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace spool {

/// An audio output on the default sound device. Without a device (none present, or the sound
/// system refuses) it stays silent after one warning line; the game runs on unchanged. Make one
/// per program: its context is the sound system's current one. Main thread only.
class OpenAlAudioOutput final : public AudioOutput {
public:
    /// Opens the default device and a context on it.
    OpenAlAudioOutput();
    ~OpenAlAudioOutput() override;
    OpenAlAudioOutput(const OpenAlAudioOutput&) = delete;
    OpenAlAudioOutput& operator=(const OpenAlAudioOutput&) = delete;

    /// Whether a device was opened (false: every call is silent).
    bool hasDevice() const;

    void Play(AudioVoice voice, std::shared_ptr<const AudioClip> clip, float volume) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void Release(AudioVoice voice) override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace spool
