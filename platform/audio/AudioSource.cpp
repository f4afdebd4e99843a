/*
 * Forwards each play, stop and query to whichever output is installed at the moment of the call,
 * with the object id as the voice key. The component itself therefore keeps no playback state.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/serialize/Fields.h"

namespace spool {

void AudioSource::Play() {
    // NaN has to be caught before the clamp, which would let it through.
    const float loudness = mute || !std::isfinite(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    AudioOutput::Current().Play(voice(), clip, loudness);
}

void AudioSource::Stop() {
    AudioOutput::Current().Stop(voice());
}

bool AudioSource::isPlaying() const {
    return AudioOutput::Current().IsPlaying(voice());
}

void AudioSource::describe(Fields& f) {
    f("clip", clip);
    f("volume", volume);
    f("mute", mute);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioOutput::Current().Release(voice());
}

AudioVoice AudioSource::voice() const {
    return id().Key();
}

}  // namespace spool
