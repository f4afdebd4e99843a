/*
 * Converts floats, vectors, quaternions and colours to JSON and back. Writers pass each component
 * through FloatJson; array readers go through ReadNumbers, which checks shape, element type and
 * float range before converting. Bad input is reported by throwing FieldError, with JsonText
 * supplying a shortened form of the offending value.
 */
#include "platform/serialize/JsonValues.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "platform/serialize/FieldError.h"

namespace spool {
namespace {

/// Reads exactly `count` numbers (or between `count` and `most`) from a JSON array.
int ReadNumbers(const Json& j, float* out, int count, int most, const char* shape) {
    // The length is checked before anything is stored, so `out` needs room for `most` floats and
    // no more.
    if (!j.is_array() || int(j.size()) < count || int(j.size()) > most)
        throw FieldError(std::string("expected ") + shape + ", got " + JsonText(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw FieldError(std::string("expected ") + shape + ", got " + JsonText(j) + " (element " +
                             std::to_string(i) + " is not a number)");
        if (!FitsFloat(j[i]))
            throw FieldError(std::string("expected ") + shape + ", got " + JsonText(j) + " (element " +
                             std::to_string(i) + " is too large for a float)");
        // Elements are stored as they pass, so a later failure leaves the earlier ones written:
        // [1, "a", 3] sets out[0] to 1 and then throws.
        out[i] = j[i].get<float>();
    }
    // The count tells a caller that accepts two lengths which one it got.
    return int(j.size());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ParseHexColor(const std::string& text) {
    const std::string shape = "a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"";
    // Only lengths 7 and 9 pass, so the digits after '#' come in whole pairs and text[i + 1] below
    // stays inside the text.
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        throw FieldError("expected " + shape);
    // Alpha starts at 1, so a six-digit colour is opaque.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) throw FieldError("expected " + shape);
        // Two digits make 0 to 255, scaled to 0 to 1: "#FF8000" gives 1, 128/255 (about 0.502) and
        // 0.
        channels[k] = float(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

// Widening 0.1f straight to double would give about 0.10000000149. Going through the shortest
// decimal text "0.1" yields the double nearest to 0.1 instead, which is then written as 0.1.
Json FloatJson(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return double(value);
    *end = 0;
    return std::strtod(buffer, nullptr);
}

std::string JsonText(const Json& value) {
    if (value.is_object()) return "an object";
    // Long arrays are summarised by their size instead of being dumped; shorter ones, such as a
    // vector or colour, are shown by their content.
    if (value.is_array() && value.size() > 8)
        return "an array of " + std::to_string(value.size()) + " elements";
    std::string text = value.dump();
    // 57 characters plus the three dots keep the text at 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

bool FitsFloat(const Json& number) {
    // The comparison is made in double, before any narrowing: 1e39 is refused, while the largest
    // float itself, about 3.4e38, passes.
    const double value = number.get<double>();
    return value >= -double(std::numeric_limits<float>::max()) && value <= double(std::numeric_limits<float>::max());
}

float ReadFloat(const Json& value) {
    if (!value.is_number()) throw FieldError("expected a number, got " + JsonText(value));
    if (!FitsFloat(value)) throw FieldError("the number " + JsonText(value) + " is too large for a float");
    return value.get<float>();
}

Json ToJson(const Vector2& v) {
    return Json::array({FloatJson(v.x), FloatJson(v.y)});
}
void FromJson(const Json& j, Vector2& v) {
    // The address of x is used as the start of an array, so the components must lie next to each
    // other in this order; the larger vectors rely on the same layout.
    ReadNumbers(j, &v.x, 2, 2, "[x, y]");
}

Json ToJson(const Vector3& v) {
    return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
}
void FromJson(const Json& j, Vector3& v) {
    ReadNumbers(j, &v.x, 3, 3, "[x, y, z]");
}

Json ToJson(const Vector4& v) {
    return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)});
}
void FromJson(const Json& j, Vector4& v) {
    ReadNumbers(j, &v.x, 4, 4, "[x, y, z, w]");
}

Json ToJson(const Quaternion& q) {
    return Json::array({FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)});
}
void FromJson(const Json& j, Quaternion& q) {
    float n[4];
    int count = ReadNumbers(j, n, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    // Three numbers are Euler angles, and n[3] is then unset and not read. The quaternion
    // constructor takes w first while files put it last, so [0, 0, 0, 1] becomes Quaternion(1, 0,
    // 0, 0), the identity. Four numbers are used as given, without normalizing.
    q = count == 3 ? math::Euler(n[0], n[1], n[2]) : Quaternion(n[3], n[0], n[1], n[2]);
}

Json ToJson(const Color& c) {
    return Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
}
void FromJson(const Json& j, Color& c) {
    if (j.is_string()) {
        c = ParseHexColor(j.get<std::string>());
        return;
    }
    // The preset alpha survives when only three numbers are given: [1, 0, 0] reads as opaque red.
    // Reading into a local array also leaves `c` untouched if an element is refused.
    float n[4] = {0, 0, 0, 1};
    ReadNumbers(j, n, 3, 4, "a colour [r, g, b, a] or \"#RRGGBB[AA]\"");
    c = {n[0], n[1], n[2], n[3]};
}

}  // namespace spool
