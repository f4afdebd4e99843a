#pragma once
// The component through which a scene object plays sounds.
#include <memory>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Component.h"

namespace spool {

class AudioClip;

/// Plays one clip at a time on the installed audio output: Play starts `clip` from its beginning
/// and cuts off the clip that was playing. Stops when disabled or removed.
class AudioSource : public Component {
public:
    /// The clip Play starts; may be null (Play then only stops).
    std::shared_ptr<AudioClip> clip;
    /// Loudness, 0..1.
    float volume = 1;
    /// When set, clips still play (and count as playing) but make no sound.
    bool mute = false;

    /// Starts `clip` from its beginning, cutting off the clip playing.
    void Play();
    /// Stops the clip playing.
    void Stop();
    /// Whether a clip is sounding.
    bool isPlaying() const;

    /// Scene files give "clip" (a clip's name), "volume" and "mute".
    void describe(Fields& f) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioVoice voice() const;
};

}  // namespace spool
