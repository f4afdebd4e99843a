#pragma once
// Where audio sources send their sounds: a null recorder in tests and headless runs, a sound
// device in the desktop game. One output is installed for the whole program.
#include <cstdint>
#include <memory>

namespace spool {

class AudioClip;

/// Key of one playing voice; each audio source uses its own (its object id).
using AudioVoice = std::uint64_t;

/// A sound output with independent voices. Each voice plays one clip at a time: playing a clip
/// cuts off whatever the voice played before.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// Starts `clip` on `voice` at `volume` (0..1), cutting off the voice's current clip. A null
    /// clip only stops the voice.
    virtual void Play(AudioVoice voice, std::shared_ptr<const AudioClip> clip, float volume) = 0;
    /// Stops the voice.
    virtual void Stop(AudioVoice voice) = 0;
    /// Whether the voice is still sounding its clip.
    virtual bool IsPlaying(AudioVoice voice) const = 0;
    /// Frees the voice; its source is gone.
    virtual void Release(AudioVoice voice) = 0;

    /// The installed output; a silent output that plays nothing when none is installed.
    static AudioOutput& Current();
    /// Installs `output` (not owned; uninstall it before it dies), or the silent one for nullptr.
    static void Install(AudioOutput* output);
};

}  // namespace spool
