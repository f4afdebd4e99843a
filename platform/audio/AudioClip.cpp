/*
 * Builds mono clips from float samples and derives their length and 16-bit form on request,
 * leaving the stored samples unchanged.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace spool {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples_ = std::move(samples);
    // A rate of zero or below becomes 1, so length() cannot divide by zero.
    clip->sampleRate_ = std::max(1, sampleRate);
    return clip;
}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

std::vector<short> AudioClip::SamplesInt16() const {
    std::vector<short> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        // A non-finite sample would be undefined in the conversion; it plays as silence.
        const float s = std::isfinite(samples_[i]) ? std::clamp(samples_[i], -1.0f, 1.0f) : 0.0f;
        // Full scale maps to 32767 and -32767, so -32768 never occurs; 0.5 gives 16383.5, which
        // lround takes to 16384.
        out[i] = static_cast<short>(std::lround(s * 32767.0f));
    }
    return out;
}

}  // namespace spool
