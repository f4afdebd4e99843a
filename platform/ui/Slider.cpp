/*
 * Keeps a clamped value and shows it by moving the fill element's anchors, which SetValue
 * refreshes through UpdateFill.
 */
#include "platform/ui/Slider.h"
#include "platform/serialize/Fields.h"

#include <algorithm>

namespace spool {

void Slider::SetValue(float value) {
    // std::clamp needs ordered bounds, and minValue may be the larger one.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    value_ = std::clamp(value, low, high);
    UpdateFill();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: from 10 to 0, value 8 gives 0.2. The clamp matters because the
    // public limits can change after the value was set.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateFill() {
    RectTransform* fill = fillRect.get();
    if (!fill) return;
    fill->anchorMin = Vector2(0, fill->anchorMin.y);
    fill->anchorMax = Vector2(normalizedValue(), fill->anchorMax.y);
}

void Slider::describe(Fields& f) {
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("value", value_);
    f("fillRect", fillRect);
}

}  // namespace spool
