#pragma once
// An audio output without a device that records what was played and when, for tests and for
// the headless runner's dump.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioOutput.h"

namespace spool {

/// One clip started on a voice.
struct PlayedSound {
    int frame = 0;                ///< Time::frameCount() when it started
    double time = 0;              ///< real (unscaled) seconds since start when it started
    std::string name;             ///< the clip's name
    float volume = 1;             ///< 0 when the source was muted
    float length = 0;             ///< the clip's length in seconds
    AudioVoice voice = 0;         ///< the voice it played on
    std::optional<double> cutAt;  ///< real seconds at which a later play or a stop cut it off
};

/// Plays nothing, records every clip started, in order. A clip counts as playing from its start
/// until its length of real (unscaled) frame time has passed, unless cut off.
class NullAudioOutput final : public AudioOutput {
public:
    void Play(AudioVoice voice, std::shared_ptr<const AudioClip> clip, float volume) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;
    void Release(AudioVoice voice) override;

    /// Every clip started so far, oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    /// The plays as the state dump lists them: [{"frame", "name"}].
    nlohmann::json SoundsJson() const;
    /// Forgets every play.
    void Clear();

private:
    void CutOff(AudioVoice voice);

    std::vector<PlayedSound> played_;
    std::map<AudioVoice, std::size_t> current_;  // voice -> index in played_ of its latest clip
};

}  // namespace spool
