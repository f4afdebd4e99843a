#pragma once
// JSON forms of the engine's value types, and the helpers value readers share.
//
// A value type plugs into field descriptions by offering, next to its declaration (found by
// ADL, or in namespace spool):
//     Json ToJson(const T& value);
//     void FromJson(const Json& json, T& value);   // throws FieldError("expected ..., got ...")
// The vectors, quaternions and colours below use exactly this route.
#include <string>

#include "platform/math/Geometry.h"
#include "platform/math/Math.h"
#include "platform/serialize/Json.h"

namespace spool {

/// A float as the JSON number with its shortest round-trip text (0.1f is written 0.1).
Json FloatJson(float value);
/// A short text of a JSON value for error messages ("3", "\"3\"", "an object").
std::string JsonText(const Json& value);
/// Whether a JSON number is within the range of a float (converting a larger one is undefined).
bool FitsFloat(const Json& number);
/// The value as a float; throws FieldError unless it is a number a float can hold.
float ReadFloat(const Json& value);

/// [x, y]
Json ToJson(const Vector2& v);
void FromJson(const Json& j, Vector2& v);
/// [x, y, z]
Json ToJson(const Vector3& v);
void FromJson(const Json& j, Vector3& v);
/// [x, y, z, w]
Json ToJson(const Vector4& v);
void FromJson(const Json& j, Vector4& v);
/// Written [x, y, z, w]; read from [x, y, z, w] or from Euler angles in degrees [x, y, z].
Json ToJson(const Quaternion& q);
void FromJson(const Json& j, Quaternion& q);
/// Written [r, g, b, a]; read from [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA".
Json ToJson(const Color& c);
void FromJson(const Json& j, Color& c);

}  // namespace spool
