/*
 * Converts curves to and from JSON. Reading goes from the curve object down to each key and each
 * number, and every helper reports failure as a text that names the place, so the first problem
 * found ends the read. The result is built in a separate curve and handed over only once the keys
 * and both wrap modes have passed.
 */
#include "platform/curves/CurveJson.h"

#include <cmath>
#include <limits>
#include <optional>

namespace spool {
namespace {

using nlohmann::json;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

json TangentJson(float tangent) {
    // JSON numbers cannot be infinite, so step tangents become strings that ReadNumber turns back.
    if (std::isinf(tangent)) return tangent > 0 ? "Infinity" : "-Infinity";
    return tangent;
}

std::string Shown(const json& j) {
    std::string text = j.dump();
    // Keeps error texts short: anything over 40 characters is cut to 37 plus three dots.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

/// A number at `where`; tangents may also be infinite. Sets `error` when it is neither.
std::optional<float> ReadNumber(const json& j, const std::string& where, bool tangent, std::string& error) {
    if (tangent && j.is_string()) {
        if (j == "Infinity") return kInfinity;
        if (j == "-Infinity") return -kInfinity;
    }
    if (!j.is_number()) {
        error = where + ": expected a number" + std::string(tangent ? " or \"Infinity\"/\"-Infinity\"" : "") +
                ", got " + Shown(j);
        return std::nullopt;
    }
    const double v = j.get<double>();
    // Tested after narrowing, since a number such as 1e39 is finite as a double but not as a
    // float.
    if (!std::isfinite(float(v))) {
        error = where + ": " + Shown(j) + " is out of the range of a float";
        return std::nullopt;
    }
    return float(v);
}

// Returns an empty text on success. On error the key may be partly filled, so the caller must drop
// it. Only indices 2 and 3, the tangents, may be infinite; an error at keys[2][1] means the third
// key's value.
std::string ReadKey(const json& j, const std::string& where, Keyframe& key) {
    if (!j.is_array() || j.size() != 4)
        return where + ": expected [time, value, inTangent, outTangent], got " + Shown(j);
    std::string error;
    float* fields[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    for (int i = 0; i < 4; ++i) {
        auto v = ReadNumber(j[i], where + "[" + std::to_string(i) + "]", i >= 2, error);
        if (!v) return error;
        *fields[i] = *v;
    }
    return {};
}

std::string ReadWrapMode(const json& in, const char* field, WrapMode& mode) {
    // A missing field leaves the mode as the caller set it. The test must come first, because
    // indexing a const object by an absent name is undefined.
    if (!in.contains(field)) return {};
    const json& j = in[field];
    // These names all collapse to Clamp, so writing the curve again gives "Clamp".
    if (j == "Clamp" || j == "ClampForever" || j == "Once" || j == "Default") {
        mode = WrapMode::Clamp;
    } else if (j == "Loop") {
        mode = WrapMode::Loop;
    } else if (j == "PingPong") {
        mode = WrapMode::PingPong;
    } else {
        return std::string(field) + ": expected \"Clamp\", \"Loop\" or \"PingPong\", got " + Shown(j);
    }
    return {};
}

}  // namespace

void ToJson(json& out, const AnimationCurve& curve) {
    // Starts as an array rather than null, so a curve without keys is written as [], which
    // FromJson accepts.
    json keys = json::array();
    for (const Keyframe& k : curve.keys)
        keys.push_back(json::array({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)}));
    out = json{{"keys", keys},
               {"preWrapMode", ToString(curve.preWrapMode)},
               {"postWrapMode", ToString(curve.postWrapMode)}};
}

std::string FromJson(const json& in, AnimationCurve& curve) {
    if (!in.is_object()) return "expected a curve object {\"keys\": [...]}, got " + Shown(in);
    if (!in.contains("keys"))
        return "keys: missing; a curve needs a list of [time, value, inTangent, outTangent]";
    const json& keys = in["keys"];
    if (!keys.is_array())
        return "keys: expected a list of [time, value, inTangent, outTangent], got " + Shown(keys);
    AnimationCurve read;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string where = "keys[" + std::to_string(i) + "]";
        Keyframe key;
        if (std::string e = ReadKey(keys[i], where, key); !e.empty()) return e;
        // Equal times pass, which allows a jump in value at one moment. Times 0, 2, 1 fail at
        // keys[2][0].
        if (!read.keys.empty() && key.time < read.keys.back().time)
            return where + "[0]: time " + Shown(keys[i][0]) + " comes before the previous key's " +
                   Shown(keys[i - 1][0]) + "; keys must be in time order";
        read.keys.push_back(key);
    }
    if (std::string e = ReadWrapMode(in, "preWrapMode", read.preWrapMode); !e.empty()) return e;
    if (std::string e = ReadWrapMode(in, "postWrapMode", read.postWrapMode); !e.empty()) return e;
    curve = std::move(read);
    return {};
}

}  // namespace spool
