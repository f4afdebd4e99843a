/*
 * Simulates playback by the clock: a play is appended to a log, and whether it still sounds is
 * worked out from its start time and length when someone asks. The voice map holds indexes into
 * that log, so both must be cleared together.
 */
#include "platform/audio/NullAudioOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace spool {
namespace {

// Sound runs in real time: a slowed or paused game does not stretch a clip.
double Now() {
    Runtime* runtime = Runtime::Current();
    // Without a runtime the clock stands at 0, so a clip of any positive length plays until it is
    // cut off.
    return runtime ? runtime->time().unscaledTime : 0.0;
}

}  // namespace

void NullAudioOutput::Play(AudioVoice voice, std::shared_ptr<const AudioClip> clip, float volume) {
    // Comes before the null check, so that a null clip still stops the voice.
    CutOff(voice);
    if (!clip) return;
    PlayedSound sound;
    sound.frame = Time::frameCount();
    sound.time = Now();
    sound.name = clip->name;
    sound.volume = volume;
    sound.length = clip->length();
    sound.voice = voice;
    played_.push_back(std::move(sound));
    current_[voice] = played_.size() - 1;
}

void NullAudioOutput::Stop(AudioVoice voice) {
    CutOff(voice);
}

bool NullAudioOutput::IsPlaying(AudioVoice voice) const {
    auto it = current_.find(voice);
    if (it == current_.end()) return false;
    const PlayedSound& sound = played_[it->second];
    // A 0.5 s clip started at 2.0 still plays at 2.4 but not at 2.5.
    return Now() < sound.time + sound.length;
}

void NullAudioOutput::Release(AudioVoice voice) {
    CutOff(voice);
    current_.erase(voice);
}

nlohmann::json NullAudioOutput::SoundsJson() const {
    nlohmann::json sounds = nlohmann::json::array();
    for (const PlayedSound& sound : played_) sounds.push_back({{"frame", sound.frame}, {"name", sound.name}});
    return sounds;
}

void NullAudioOutput::Clear() {
    played_.clear();
    current_.clear();
}

void NullAudioOutput::CutOff(AudioVoice voice) {
    // A clip that ran out by itself keeps cutAt empty.
    if (!IsPlaying(voice)) {
        current_.erase(voice);
        return;
    }
    played_[current_[voice]].cutAt = Now();
    current_.erase(voice);
}

}  // namespace spool
