#include "platform/serialize/CurveValues.h"

#include "platform/curves/CurveJson.h"
#include "platform/serialize/FieldError.h"

namespace spool {

Json ToJson(const AnimationCurve& curve) {
    nlohmann::json plain;
    ToJson(plain, curve);
    // Re-parse so the ordered form keeps the reader's key order (keys, then the wrap modes).
    return Json::parse(plain.dump());
}

void FromJson(const Json& json, AnimationCurve& curve) {
    nlohmann::json plain = nlohmann::json::parse(json.dump());
    if (std::string error = FromJson(plain, curve); !error.empty()) throw FieldError(error);
}

}  // namespace spool
