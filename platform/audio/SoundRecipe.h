#pragma once
// A short sound described as a few layers of tones, struck partials, noise and crackle with
// envelopes, rendered into a clip at start-up. Recipes are JSON files (content/sounds/*.json).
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
/// Paper and tape are noise shaped in time and band (a crinkle is a burst of crackle grains, a
/// peel a crackle that speeds up); wood and glass are struck partials at inharmonic ratios.
class SoundRecipe {
public:
    enum class Wave { Sine, Triangle, Square, Noise, Crackle };

    /// One partial of a struck tone: its frequency as a multiple of the layer's, and its gain.
    /// Higher partials die away faster (their decay is the layer's over the square root of the
    /// ratio), as on a struck bar.
    struct Partial {
        float ratio = 1;
        float gain = 1;
    };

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
        /// Struck partials replacing the plain tone when given (sine layers only).
        std::vector<Partial> partials;
        float cutoff = 0;      ///< one-pole low-pass corner for noise and crackle, Hz; 0 = none
        float highpass = 0;    ///< one-pole high-pass corner for noise and crackle, Hz; 0 = none
        float density = 60;    ///< crackle grains per second at the layer's start
        float densityEnd = 0;  ///< grains per second at its end, changing linearly; 0 = no change
        float grain = 0.003f;  ///< decay time constant of one crackle grain, seconds
        unsigned seed = 1;     ///< noise seed, so every render is the same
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
    /// The mix as samples, before clamping.
    std::vector<float> Mix() const;

    /// Longest sound a recipe may describe, in seconds (keeps a bad file from filling memory).
    static constexpr float kMaxSeconds = 5.0f;
};

}  // namespace spool
