#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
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
        if (!object_.is_object()) Fail("", "expected an object", object_);
    }

    float Number(const std::string& key, float fallback, float min, float max) const {
        known_.push_back(key);
        if (!object_.contains(key)) return fallback;
        const nlohmann::json& value = object_.at(key);
        if (!value.is_number() || value.get<double>() < min || value.get<double>() > max)
            Fail(key, "expected a number from " + Text(min) + " to " + Text(max), value);
        return value.get<float>();
    }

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
        for (const auto& [key, value] : object_.items())
            if (std::find(known_.begin(), known_.end(), key) == known_.end())
                Fail(key, "unknown field", value);
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& what, const nlohmann::json& got) const {
        // The top level is just the file ("a.json: gain"); a nested object has a path ("a.json:
        // layers[1].wave").
        const std::string path = where_ + (key.empty() ? "" : (nested_ ? "." : ": ") + key);
        throw SoundRecipeError(path + ": " + what + ", got " + (got.is_null() ? "nothing" : JsonParse::Excerpt(got.dump())));
    }

private:
    static std::string Text(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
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
    reader.Fail("wave", "expected one of sine, triangle, square, noise", object.at("wave"));
}

SoundRecipe::Layer ParseLayer(const nlohmann::json& json, const std::string& where, int sampleRate) {
    const FieldReader reader(json, where, true);
    SoundRecipe::Layer layer;
    const float nyquist = static_cast<float>(sampleRate) / 2;
    layer.wave = ParseWave(reader, json);
    layer.frequency = reader.Number("frequency", layer.frequency, 1, nyquist);
    layer.frequencyEnd = reader.Number("frequencyEnd", 0, 0, nyquist);
    layer.start = reader.Number("start", 0, 0, SoundRecipe::kMaxSeconds);
    layer.duration = reader.Number("duration", layer.duration, 0.001f, SoundRecipe::kMaxSeconds);
    if (layer.start + layer.duration > SoundRecipe::kMaxSeconds)
        reader.Fail("duration", "expected the layer to end within 5 seconds", json.value("duration", 0.0));
    layer.gain = reader.Number("gain", 1, 0, 1);
    layer.attack = reader.Number("attack", layer.attack, 0, SoundRecipe::kMaxSeconds);
    layer.decay = reader.Number("decay", 0, 0, 60);
    layer.cutoff = reader.Number("cutoff", 0, 0, nyquist);
    layer.seed = static_cast<unsigned>(reader.Integer("seed", 1, 1, 1 << 30));
    const nlohmann::json& overtones = reader.Array("overtones", false);
    for (std::size_t i = 0; i < overtones.size(); ++i) {
        if (!overtones[i].is_number() || overtones[i].get<double>() < 0 || overtones[i].get<double>() > 1)
            reader.Fail("overtones[" + std::to_string(i) + "]", "expected a number from 0 to 1",
                        overtones[i]);
        layer.overtones.push_back(overtones[i].get<float>());
    }
    reader.RefuseUnknownKeys();
    return layer;
}

float Envelope(const SoundRecipe::Layer& layer, float t) {
    float amplitude = 1;
    if (t < layer.attack)
        amplitude = t / layer.attack;
    else if (layer.decay > 0)
        amplitude = std::exp(-(t - layer.attack) / layer.decay);
    // A short fade at the very end keeps the layer from ending in a click.
    const float fade = std::min(0.004f, layer.duration / 4);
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
            value = static_cast<float>(2 / std::numbers::pi * std::asin(std::sin(phase)));
            break;
        // A rounded square: bright but without the harshness of hard edges.
        case SoundRecipe::Wave::Square:
            value = static_cast<float>(std::tanh(3 * std::sin(phase)) / std::tanh(3.0));
            break;
        case SoundRecipe::Wave::Noise:
            break;
    }
    for (std::size_t k = 0; k < overtones.size(); ++k)
        value += overtones[k] * static_cast<float>(std::sin(phase * static_cast<double>(k + 2)));
    return value;
}

void MixLayer(const SoundRecipe::Layer& layer, int sampleRate, std::vector<float>& mix) {
    const auto first = static_cast<std::size_t>(std::lround(layer.start * sampleRate));
    const auto count = static_cast<std::size_t>(std::lround(layer.duration * sampleRate));
    const double glide = layer.frequencyEnd > 0 ? std::log(layer.frequencyEnd / layer.frequency) : 0;
    const float smoothing =
        layer.cutoff > 0 ? 1 - std::exp(-2 * std::numbers::pi_v<float> * layer.cutoff / sampleRate) : 1;
    double phase = 0;
    float filtered = 0;
    std::uint32_t noise = layer.seed * 2654435761u + 1;
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        float value;
        if (layer.wave == SoundRecipe::Wave::Noise) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const float white = static_cast<float>(noise) / 4294967295.0f * 2 - 1;
            filtered += smoothing * (white - filtered);
            value = filtered;
        } else {
            value = Oscillator(layer.wave, phase, layer.overtones);
            const double frequency = layer.frequency * std::exp(glide * t / layer.duration);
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
    if (std::string error; !JsonParse::ParseFile(path.string(), {}, json, error)) throw SoundRecipeError(error);
    return Parse(json, path.string(), path.stem().string());
}

float SoundRecipe::length() const {
    float end = 0;
    for (const Layer& layer : layers) end = std::max(end, layer.start + layer.duration);
    return end;
}

std::shared_ptr<AudioClip> SoundRecipe::Render() const {
    std::vector<float> mix(static_cast<std::size_t>(std::lround(length() * sampleRate)), 0.0f);
    for (const Layer& layer : layers) MixLayer(layer, sampleRate, mix);
    for (float& sample : mix) sample = std::clamp(sample * gain, -1.0f, 1.0f);
    return AudioClip::Create(name, std::move(mix), sampleRate);
}

}  // namespace spool
