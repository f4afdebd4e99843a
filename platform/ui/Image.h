#pragma once
// A UI rectangle showing a sprite (or plain colour).
#include <memory>

#include <span>

#include "platform/render/Sprite.h"
#include "platform/serialize/EnumName.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiShapes.h"

namespace spool {

inline std::span<const EnumName<UiShape>> EnumNames(UiShape) {
    static constexpr EnumName<UiShape> names[] = {
        {UiShape::Rectangle, "Rectangle"}, {UiShape::Rounded, "Rounded"}, {UiShape::Circle, "Circle"}};
    return names;
}

/// A UI image: the sprite stretched over the element's rectangle, tinted by `color`; without
/// a sprite a plain rectangle of `color`. `fillAmount` in [0, 1] shows only the left part of
/// the rectangle (a horizontal fill). Without a sprite, `shape` rounds the rectangle's corners
/// by `cornerRadius` (a fraction of the shorter side; 0.5 a pill) or makes it a circle.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1.0f;
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 0.3f;

    void describe(Fields& fields) override;
};

}  // namespace spool
