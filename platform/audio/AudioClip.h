#pragma once
// A sound as the game holds it: mono samples at a sample rate, shared through the asset library.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace spool {

/// A mono sound: float samples in [-1, 1] at `sampleRate` samples per second. Shared, immutable
/// once handed to an audio source.
class AudioClip : public Asset {
public:
    /// A clip named `name` holding `samples` at `sampleRate` (at least 1) samples per second.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);

    /// Length of the clip in seconds.
    float length() const;
    /// Samples per second.
    int sampleRate() const { return sampleRate_; }
    /// The mono samples, each in [-1, 1].
    const std::vector<float>& samples() const { return samples_; }
    /// The samples as signed 16-bit integers (the form sound devices take).
    std::vector<short> SamplesInt16() const;

private:
    std::vector<float> samples_;
    int sampleRate_ = 44100;
};

}  // namespace spool
