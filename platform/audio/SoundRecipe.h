#pragma once
// A short sound described as a few layers of tones and noise with envelopes, rendered into a
// clip at start-up. Recipes are JSON files (content/sounds/*.json).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spool {

class AudioClip;

/// A recipe that cannot be read; the text names the file and the field.
class SoundRecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A sound recipe: layers mixed together, each a waveform under an attack/decay envelope.
class SoundRecipe {
public:
    enum class Wave { Sine, Triangle, Square, Noise };

    /// One voice of the mix. Times in seconds, frequencies in Hz, gains 0..1.
    struct Layer {
        Wave wave = Wave::Sine;
        float frequency = 440;   ///< pitch at the layer's start (not used by noise)
        float frequencyEnd = 0;  ///< pitch at its end, gliding exponentially; 0 = no glide
        float start = 0;         ///< offset from the start of the sound
        float duration = 0.1f;   ///< length of the layer
        float gain = 1;
        float attack = 0.005f;         ///< linear rise from silence
        float decay = 0;               ///< time constant of the exponential fall after the attack; 0 = hold
        std::vector<float> overtones;  ///< gains of the 2nd, 3rd, ... harmonics
        float cutoff = 0;              ///< one-pole low-pass corner for noise; 0 = none
        unsigned seed = 1;             ///< noise seed, so every render is the same
    };

    std::string name;  ///< the clip's name
    int sampleRate = 44100;
    float gain = 1;  ///< master gain of the mix
    std::vector<Layer> layers;

    /// Reads a recipe; `file` names the source in errors; `defaultName` is used without "name".
    static SoundRecipe Parse(const nlohmann::json& json, const std::string& file,
                             const std::string& defaultName);
    /// Reads the recipe file at `path`, named after the file when it has no "name".
    static SoundRecipe Load(const std::filesystem::path& path);

    /// Length of the rendered sound in seconds.
    float length() const;
    /// Renders the mix into a clip (samples clamped to [-1, 1]).
    std::shared_ptr<AudioClip> Render() const;

    /// Longest sound a recipe may describe, in seconds (keeps a bad file from filling memory).
    static constexpr float kMaxSeconds = 5.0f;
};

}  // namespace spool
