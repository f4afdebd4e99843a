/*
 * Plays clips through OpenAL, with one source per voice, made when the voice first plays, and one
 * buffer per clip, shared by the voices playing it. Everything made on the device belongs to
 * Device, which exists only once both the device and its context are up; without it, each call
 * returns early and nothing sounds. Buffers of clips that are gone are removed the next time a
 * clip needs a buffer.
 */
#include "platform/backend/audio/OpenAlAudioOutput.h"

#include <al.h>
#include <alc.h>

#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace spool {

/// The opened device, its context, and the sources and buffers made on it.
struct OpenAlAudioOutput::Device {
    /// A clip's samples on the device; the weak pointer tells when the clip is gone and its
    /// address may be reused by another.
    struct Buffer {
        // Weak, so that a cached buffer does not keep its clip alive.
        std::weak_ptr<const AudioClip> clip;
        ALuint name = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<AudioVoice, ALuint> sources;
    // The address serves only as a key and is never dereferenced, since the clip may be gone.
    std::map<const AudioClip*, Buffer> buffers;

    ~Device();
    ALuint SourceFor(AudioVoice voice);
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Detach(ALuint buffer);
    void DeleteExpiredBuffers();
};

OpenAlAudioOutput::Device::~Device() {
    // Order matters: sources go first because a buffer attached to one cannot be deleted, both go
    // while the context is still current, and the device closes after its context.
    for (auto& [voice, source] : sources) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.name);
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
}

ALuint OpenAlAudioOutput::Device::SourceFor(AudioVoice voice) {
    auto it = sources.find(voice);
    if (it != sources.end()) return it->second;
    ALuint source = 0;
    // Clears any error left by earlier calls, so the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: the sound device gives no further source; this sound stays silent");
        // Play takes 0 as "no source". The failure is not stored, so the voice's next play tries
        // again.
        return 0;
    }
    sources[voice] = source;
    return source;
}

ALuint OpenAlAudioOutput::Device::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // Has to run before the lookup: a new clip at a dead clip's address would otherwise be given
    // the old samples.
    DeleteExpiredBuffers();
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) return it->second.name;
    const std::vector<short> samples = clip->SamplesInt16();
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    // OpenAL copies the data and takes its size in bytes, so the local samples may go when this
    // returns.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(short)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning(
            Log::Format("Audio: the sound device refused the clip \"{0}\"; it stays silent", clip->name));
        // If no buffer was made the name is still 0, which OpenAL accepts and ignores here.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

// Several voices may hold the same buffer, so the search goes on after a match.
void OpenAlAudioOutput::Device::Detach(ALuint buffer) {
    for (auto& [voice, source] : sources) {
        ALint bound = 0;
        alGetSourcei(source, AL_BUFFER, &bound);
        if (static_cast<ALuint>(bound) != buffer) continue;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
}

void OpenAlAudioOutput::Device::DeleteExpiredBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        // A buffer still attached to a source cannot be deleted.
        Detach(it->second.name);
        alDeleteBuffers(1, &it->second.name);
        it = buffers.erase(it);
    }
}

OpenAlAudioOutput::OpenAlAudioOutput() {
    ALCdevice* device = alcOpenDevice(nullptr);
    // The error code after a failed open says little (it is often "invalid device" or nothing at
    // all), so the warning does not quote it.
    if (!device) {
        Log::Warning("Audio: no sound device could be opened; the game runs without sound");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("Audio: the sound device could not be set up; the game runs without sound");
        // Device does not own the handles yet, so this path must release them itself.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = std::make_unique<Device>();
    device_->device = device;
    device_->context = context;
}

// Defined here because Device is a complete type only in this file.
OpenAlAudioOutput::~OpenAlAudioOutput() = default;

bool OpenAlAudioOutput::hasDevice() const {
    return device_ != nullptr;
}

void OpenAlAudioOutput::Play(AudioVoice voice, std::shared_ptr<const AudioClip> clip, float volume) {
    if (!device_) return;
    const ALuint source = device_->SourceFor(voice);
    if (!source) return;
    // A playing source refuses a new buffer: stop it first, then bind the clip and start again.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    // A null or empty clip ends here, with the voice stopped and no buffer attached.
    if (!clip || clip->samples().empty()) return;
    const ALuint buffer = device_->BufferFor(clip);
    if (!buffer) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // The source is reused between plays, so the gain has to be set each time.
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
}

void OpenAlAudioOutput::Stop(AudioVoice voice) {
    if (!device_) return;
    auto it = device_->sources.find(voice);
    // The buffer stays attached after a stop, which is why Detach also looks at silent sources.
    if (it != device_->sources.end()) alSourceStop(it->second);
}

bool OpenAlAudioOutput::IsPlaying(AudioVoice voice) const {
    if (!device_) return false;
    auto it = device_->sources.find(voice);
    if (it == device_->sources.end()) return false;
    // Stays "stopped" if the query fails, so the voice then counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioOutput::Release(AudioVoice voice) {
    if (!device_) return;
    auto it = device_->sources.find(voice);
    if (it == device_->sources.end()) return;
    // Only the source goes; the clip's buffer stays cached for other voices.
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    device_->sources.erase(it);
}

}  // namespace spool
