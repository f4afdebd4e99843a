/*
 * Turns a JSON description of a sound into samples in two stages. Parsing goes through
 * FieldReader, which checks types and ranges and notes the keys asked for, so that leftover keys
 * can be refused at the end. Rendering relies on those ranges, for example on a duration above
 * zero, and adds each layer at its offset into one shared float buffer. The master gain follows,
 * and clamping comes last, on the way into the clip. Noise is seeded per layer, which makes a
 * render repeatable.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/serialize/JsonParse.h"

namespace spool {
namespace {

/// Reads the fields of one JSON object, reporting errors under `where` ("file: layers[1]").
class FieldReader {
public:
    /// `where` is the file for the top level, "file: path" for a nested object.
    FieldReader(const nlohmann::json& object, std::string where, bool nested)
        : object_(object), where_(std::move(where)), nested_(nested) {
        // To the contains calls below, any other type would look like an object without keys, so
        // it is refused before a field is read.
        if (!object_.is_object()) Fail("", "expected an object", object_);
    }

    // Both bounds are allowed. The value is tested as a double and narrowed to float only
    // afterwards; the fallback is returned without a range test.
    float Number(const std::string& key, float fallback, float min, float max) const {
        known_.push_back(key);
        if (!object_.contains(key)) return fallback;
        const nlohmann::json& value = object_.at(key);
        if (!value.is_number() || value.get<double>() < min || value.get<double>() > max)
            Fail(key, "expected a number from " + Text(min) + " to " + Text(max), value);
        return value.get<float>();
    }

    // A value written as 2.0 is refused, because the JSON library stores it as a floating-point
    // number. The comparison uses long long, so a number too large for int is reported rather than
    // wrapped.
    int Integer(const std::string& key, int fallback, int min, int max) const {
        known_.push_back(key);
        if (!object_.contains(key)) return fallback;
        const nlohmann::json& value = object_.at(key);
        if (!value.is_number_integer() || value.get<long long>() < min || value.get<long long>() > max)
            Fail(key, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max),
                 value);
        return value.get<int>();
    }

    std::string String(const std::string& key, const std::string& fallback) const {
        known_.push_back(key);
        if (!object_.contains(key)) return fallback;
        const nlohmann::json& value = object_.at(key);
        if (!value.is_string() || value.get<std::string>().empty())
            Fail(key, "expected a non-empty text", value);
        return value.get<std::string>();
    }

    const nlohmann::json& Array(const std::string& key, bool required) const {
        known_.push_back(key);
        // Static, so the reference returned for an absent key stays valid after the call.
        static const nlohmann::json empty = nlohmann::json::array();
        if (!object_.contains(key)) {
            if (required) Fail(key, "missing; expected an array", nullptr);
            return empty;
        }
        const nlohmann::json& value = object_.at(key);
        if (!value.is_array()) Fail(key, "expected an array", value);
        return value;
    }

    /// A key no field was read for is a typo or a field of another kind of file: refused, as the
    /// scene loader refuses it.
    void RefuseUnknownKeys() const {
        // Call this after the last read: a key that has not been asked for yet would count as
        // unknown.
        for (const auto& [key, value] : object_.items())
            if (std::find(known_.begin(), known_.end(), key) == known_.end())
                Fail(key, "unknown field", value);
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& what, const nlohmann::json& got) const {
        // The top level is just the file ("a.json: gain"); a nested object has a path ("a.json:
        // layers[1].wave").
        const std::string path = where_ + (key.empty() ? "" : (nested_ ? "." : ": ") + key);
        // A null value is reported as "nothing", which covers both a missing array and a null
        // written in the file.
        throw SoundRecipeError(path + ": " + what + ", got " + (got.is_null() ? "nothing" : JsonParse::Excerpt(got.dump())));
    }

private:
    // Stream output keeps the limits short in messages: 0.1 prints as "0.1", where std::to_string
    // would give "0.100000".
    static std::string Text(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    // Held by reference, and Array returns references into it, so the JSON must outlive the reader
    // and those results.
    const nlohmann::json& object_;
    std::string where_;
    bool nested_;
    mutable std::vector<std::string> known_;  // every key a field was read for
};

SoundRecipe::Wave ParseWave(const FieldReader& reader, const nlohmann::json& object) {
    const std::string wave = reader.String("wave", "sine");
    if (wave == "sine") return SoundRecipe::Wave::Sine;
    if (wave == "triangle") return SoundRecipe::Wave::Triangle;
    if (wave == "square") return SoundRecipe::Wave::Square;
    if (wave == "noise") return SoundRecipe::Wave::Noise;
    if (wave == "crackle") return SoundRecipe::Wave::Crackle;
    // The key is certain to exist here, since the fallback "sine" has already matched above. Fail
    // does not return, so no value is needed after it.
    reader.Fail("wave", "expected one of sine, triangle, square, noise, crackle", object.at("wave"));
}

SoundRecipe::Layer ParseLayer(const nlohmann::json& json, const std::string& where, int sampleRate) {
    const FieldReader reader(json, where, true);
    SoundRecipe::Layer layer;
    // A sampled signal can carry frequencies only up to half its rate, 22050 Hz at 44100, so
    // pitches and filter corners are limited to that.
    const float nyquist = static_cast<float>(sampleRate) / 2;
    layer.wave = ParseWave(reader, json);
    layer.frequency = reader.Number("frequency", layer.frequency, 1, nyquist);
    layer.frequencyEnd = reader.Number("frequencyEnd", 0, 0, nyquist);
    layer.start = reader.Number("start", 0, 0, SoundRecipe::kMaxSeconds);
    layer.duration = reader.Number("duration", layer.duration, 0.001f, SoundRecipe::kMaxSeconds);
    // Start and duration can each be in range and still end too late: 3 + 2.5 gives 5.5 seconds.
    if (layer.start + layer.duration > SoundRecipe::kMaxSeconds)
        reader.Fail("duration", "expected the layer to end within 5 seconds", json.value("duration", 0.0));
    layer.gain = reader.Number("gain", 1, 0, 1);
    layer.attack = reader.Number("attack", layer.attack, 0, SoundRecipe::kMaxSeconds);
    layer.decay = reader.Number("decay", 0, 0, 60);
    layer.cutoff = reader.Number("cutoff", 0, 0, nyquist);
    layer.highpass = reader.Number("highpass", 0, 0, nyquist);
    layer.density = reader.Number("density", layer.density, 1, 5000);
    layer.densityEnd = reader.Number("densityEnd", 0, 0, 5000);
    layer.grain = reader.Number("grain", layer.grain, 0.0002f, 0.1f);
    layer.seed = static_cast<unsigned>(reader.Integer("seed", 1, 1, 1 << 30));
    const nlohmann::json& overtones = reader.Array("overtones", false);
    for (std::size_t i = 0; i < overtones.size(); ++i) {
        if (!overtones[i].is_number() || overtones[i].get<double>() < 0 || overtones[i].get<double>() > 1)
            reader.Fail("overtones[" + std::to_string(i) + "]", "expected a number from 0 to 1",
                        overtones[i]);
        layer.overtones.push_back(overtones[i].get<float>());
    }
    const nlohmann::json& partials = reader.Array("partials", false);
    for (std::size_t i = 0; i < partials.size(); ++i) {
        const nlohmann::json& p = partials[i];
        const bool pair = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
        if (!pair || p[0].get<double>() < 0.1 || p[0].get<double>() > 32 || p[1].get<double>() < 0 ||
            p[1].get<double>() > 1)
            reader.Fail("partials[" + std::to_string(i) + "]",
                        "expected [ratio from 0.1 to 32, gain from 0 to 1]", p);
        layer.partials.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    // MixLayer uses StruckTone instead of the oscillator as soon as partials exist, so another
    // waveform would be silently ignored.
    if (!layer.partials.empty() && layer.wave != SoundRecipe::Wave::Sine)
        reader.Fail("partials", "expected only on a sine layer", partials);
    reader.RefuseUnknownKeys();
    return layer;
}

// Gives the layer's loudness at t seconds from its start. With an attack of 0.005 and a decay of
// 0.1, the level is 0.5 at 0.0025, reaches 1 at 0.005 and has fallen to about 0.37 at 0.105.
float Envelope(const SoundRecipe::Layer& layer, float t) {
    float amplitude = 1;
    // With an attack of 0 this fails for every t from 0 on, so the division by zero is not
    // reached.
    if (t < layer.attack)
        amplitude = t / layer.attack;
    else if (layer.decay > 0)
        amplitude = std::exp(-(t - layer.attack) / layer.decay);
    // A short fade at the very end keeps the layer from ending in a click.
    const float fade = std::min(0.004f, layer.duration / 4);
    // A 0.1 s layer fades over its last 0.004 s and is at half level 0.002 s before the end.
    // Layers shorter than 0.016 s fade over their last quarter instead.
    const float left = layer.duration - t;
    if (left < fade) amplitude *= std::max(0.0f, left / fade);
    return amplitude;
}

float Oscillator(SoundRecipe::Wave wave, double phase, const std::vector<float>& overtones) {
    float value = 0;
    switch (wave) {
        case SoundRecipe::Wave::Sine:
            value = static_cast<float>(std::sin(phase));
            break;
        case SoundRecipe::Wave::Triangle:
            // The arcsine of the sine runs in straight lines between -pi/2 and pi/2; the factor
            // scales that to -1..1.
            value = static_cast<float>(2 / std::numbers::pi * std::asin(std::sin(phase)));
            break;
        // A rounded square: bright but without the harshness of hard edges.
        case SoundRecipe::Wave::Square:
            // Dividing by tanh(3) brings the peak back to exactly 1. An eighth of a cycle in,
            // where a sine is at 0.71, this is already at about 0.98.
            value = static_cast<float>(std::tanh(3 * std::sin(phase)) / std::tanh(3.0));
            break;
        case SoundRecipe::Wave::Noise:
        case SoundRecipe::Wave::Crackle:
            break;
    }
    // The first entry is the 2nd harmonic, hence k + 2. Harmonics are plain sines whatever the
    // waveform, and the sum is not scaled back, so it can exceed 1.
    for (std::size_t k = 0; k < overtones.size(); ++k)
        value += overtones[k] * static_cast<float>(std::sin(phase * static_cast<double>(k + 2)));
    return value;
}

// Band-limited white noise, the same on every render of a seed.
class NoiseSource {
public:
    // A low-pass factor of 1 follows the input at once and a high-pass factor of 0 keeps slow_ at
    // 0, so a corner of 0 switches that filter off. The generator could never leave a state of 0,
    // but no seed the parser accepts (1 to 1 << 30) produces one.
    NoiseSource(const SoundRecipe::Layer& layer, int sampleRate)
        : state_(layer.seed * 2654435761u + 1),
          lowPass_(layer.cutoff > 0 ? Smoothing(layer.cutoff, sampleRate) : 1),
          highPass_(layer.highpass > 0 ? Smoothing(layer.highpass, sampleRate) : 0) {}

    float Next() {
        low_ += lowPass_ * (White() - low_);
        // The high-pass takes away what a slow low-pass of the signal keeps.
        slow_ += highPass_ * (low_ - slow_);
        return low_ - slow_;
    }
    /// Uniform in [0, 1).
    float Uniform() { return (White() + 1) / 2; }

private:
    // Share of the remaining distance a one-pole filter covers per sample: a 1000 Hz corner at
    // 44100 Hz gives 1 - exp(-0.142), about 0.13.
    static float Smoothing(float corner, int sampleRate) {
        return 1 - std::exp(-2 * std::numbers::pi_v<float> * corner / sampleRate);
    }
    // A 32-bit xorshift step scaled to -1..1. Next and Uniform draw from this same sequence, so
    // adding or reordering draws changes all the noise that follows.
    float White() {
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
        return static_cast<float>(state_) / 4294967295.0f * 2 - 1;
    }
    std::uint32_t state_;
    float lowPass_, highPass_;
    float low_ = 0, slow_ = 0;
};

// Crackle: grains of filtered noise at random moments, each with its own strength and a fast
// decay; the rate of grains runs from `density` to `densityEnd`.
class CrackleSource {
public:
    CrackleSource(const SoundRecipe::Layer& layer, int sampleRate)
        : layer_(layer),
          rate_(static_cast<float>(sampleRate)),
          noise_(layer, sampleRate),
          fall_(std::exp(-1 / (layer.grain * rate_))) {}

    // Grains share one level: a new one can raise it to between 0.35 and 1 but never lowers it, so
    // overlapping grains merge instead of adding up.
    float Next(float t) {
        const float end = layer_.densityEnd > 0 ? layer_.densityEnd : layer_.density;
        // From 60 to 120 grains per second, the rate halfway through is 90, a chance of about
        // 0.002 per sample at 44100 Hz.
        const float density =
            layer_.density + (end - layer_.density) * std::clamp(t / layer_.duration, 0.f, 1.f);
        // A grain starts in this sample with the chance density / rate (a Poisson stream).
        if (noise_.Uniform() < density / rate_) level_ = std::max(level_, 0.35f + 0.65f * noise_.Uniform());
        // With a grain of 0.003 s at 44100 Hz the factor is exp(-1 / 132.3), about 0.9925, so the
        // level drops to 37% in some 132 samples.
        level_ *= fall_;
        return level_ * noise_.Next();
    }

private:
    const SoundRecipe::Layer& layer_;
    // Must stay declared before fall_, whose initialiser reads it; members are initialised in
    // declaration order.
    float rate_;
    NoiseSource noise_;
    float fall_;
    float level_ = 0;
};

// Struck partials: each partial its own sine, the higher ones fading sooner.
float StruckTone(const SoundRecipe::Layer& layer, double phase, float t) {
    float value = 0;
    for (const SoundRecipe::Partial& p : layer.partials) {
        // Envelope later applies the layer's own decay on top, so this holds only the difference.
        // For ratio 4 the factor is exp(-x / decay), and the product exp(-2x / decay) falls twice
        // as fast as the layer. For ratio 1 it stays at 1.
        const float fade =
            layer.decay > 0
                ? std::exp(-std::max(0.0f, t - layer.attack) * (std::sqrt(p.ratio) - 1) / layer.decay)
                : 1.0f;
        value += p.gain * fade * static_cast<float>(std::sin(phase * p.ratio));
    }
    return value;
}

void MixLayer(const SoundRecipe::Layer& layer, int sampleRate, std::vector<float>& mix) {
    const auto first = static_cast<std::size_t>(std::lround(layer.start * sampleRate));
    const auto count = static_cast<std::size_t>(std::lround(layer.duration * sampleRate));
    // Gliding in the logarithm makes equal times give equal musical intervals: from 440 to 880 Hz
    // the pitch halfway is about 622, not 660.
    const double glide = layer.frequencyEnd > 0 ? std::log(layer.frequencyEnd / layer.frequency) : 0;
    double phase = 0;
    NoiseSource noise(layer, sampleRate);
    CrackleSource crackle(layer, sampleRate);
    // Start and duration are rounded separately, so their sum can pass the end of the buffer: 10.5
    // + 10.5 samples become 11 + 11, while the total is 21.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        float value;
        if (layer.wave == SoundRecipe::Wave::Noise) {
            value = noise.Next();
        } else if (layer.wave == SoundRecipe::Wave::Crackle) {
            value = crackle.Next(t);
        } else {
            value = layer.partials.empty() ? Oscillator(layer.wave, phase, layer.overtones)
                                           : StruckTone(layer, phase, t);
            const double frequency = layer.frequency * std::exp(glide * t / layer.duration);
            // The phase is summed step by step, so the wave stays continuous while its frequency
            // changes.
            phase += 2 * std::numbers::pi * frequency / sampleRate;
        }
        mix[first + i] += layer.gain * Envelope(layer, t) * value;
    }
}

}  // namespace

SoundRecipe SoundRecipe::Parse(const nlohmann::json& json, const std::string& file,
                               const std::string& defaultName) {
    const FieldReader reader(json, file, false);
    SoundRecipe recipe;
    recipe.name = reader.String("name", defaultName);
    // Read before the layers, whose frequency limits depend on it.
    recipe.sampleRate = reader.Integer("sampleRate", 44100, 8000, 192000);
    recipe.gain = reader.Number("gain", 1, 0, 1);
    const nlohmann::json& layers = reader.Array("layers", true);
    if (layers.empty()) reader.Fail("layers", "expected at least one layer", layers);
    for (std::size_t i = 0; i < layers.size(); ++i)
        recipe.layers.push_back(
            ParseLayer(layers[i], file + ": layers[" + std::to_string(i) + "]", recipe.sampleRate));
    reader.RefuseUnknownKeys();
    return recipe;
}

SoundRecipe SoundRecipe::Load(const std::filesystem::path& path) {
    nlohmann::json json;
    // File and syntax errors are rethrown as SoundRecipeError, so callers need to catch only one
    // type.
    if (std::string error; !JsonParse::ParseFile(path.string(), {}, json, error)) throw SoundRecipeError(error);
    return Parse(json, path.string(), path.stem().string());
}

float SoundRecipe::length() const {
    float end = 0;
    // Layers may overlap, so the latest end counts, not the sum: 0 to 0.3 and 0.2 to 0.6 give 0.6.
    for (const Layer& layer : layers) end = std::max(end, layer.start + layer.duration);
    return end;
}

std::vector<float> SoundRecipe::Mix() const {
    std::vector<float> mix(static_cast<std::size_t>(std::lround(length() * sampleRate)), 0.0f);
    for (const Layer& layer : layers) MixLayer(layer, sampleRate, mix);
    for (float& sample : mix) sample *= gain;
    return mix;
}

std::shared_ptr<AudioClip> SoundRecipe::Render() const {
    std::vector<float> mix = Mix();
    // Clamping after the master gain lets layers that add up to 1.5 pass undistorted at a gain of
    // 0.5, as 0.75.
    for (float& sample : mix) sample = std::clamp(sample, -1.0f, 1.0f);
    return AudioClip::Create(name, std::move(mix), sampleRate);
}

}  // namespace spool
