#pragma once
// A UI bar showing a value between a minimum and a maximum.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace spool {

/// A horizontal slider. Setting the value clamps it to [minValue, maxValue] and stretches the
/// fill rectangle from the left edge of its parent to the value's fraction.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    /// The element that shows the filled part (its anchors are set by the slider).
    Ref<RectTransform> fillRect;

    float value() const { return value_; }
    void SetValue(float value);
    /// The value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;

    void Awake() override { UpdateFill(); }
    void describe(Fields& fields) override;

private:
    void UpdateFill();
    float value_ = 0;
};

}  // namespace spool
