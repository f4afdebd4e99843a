#pragma once
// A UI element that pops in when it appears: it grows from a little small, overshoots a
// little and settles at its size.
#include "platform/core/Component.h"

namespace spool {

/// Scales its object's transform from `fromScale` up to `overshoot` and back to 1 over
/// `duration` seconds of unscaled time, each time the object is switched on. The rise takes
/// the first 60 % of the time and eases out; the settle eases in and out.
class PopIn : public Component {
public:
    float duration = 0.3f;
    float fromScale = 0.9f;
    float overshoot = 1.05f;

    /// The scale at `t` seconds after the element appeared.
    float ScaleAt(float t) const;

    void OnEnable() override;
    void Update() override;
    void describe(Fields& fields) override;

private:
    void Apply(float scale);
    float elapsed_ = 0;
    bool running_ = false;
};

}  // namespace spool
