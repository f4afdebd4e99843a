#pragma once
// The root of a screen overlay: the frame in which its RectTransforms lay out.
#include <span>

#include "platform/core/Component.h"
#include "platform/serialize/EnumName.h"
#include "platform/ui/UiSpace.h"

namespace spool {

/// How a canvas maps its units to screen pixels.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

inline std::span<const EnumName<CanvasScaleMode>> EnumNames(CanvasScaleMode) {
    static constexpr EnumName<CanvasScaleMode> names[] = {
        {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
    return names;
}

/// A screen-overlay canvas. With ScaleWithScreenSize one canvas unit is `ScaleFactor` pixels,
/// where the factor blends the width ratio and the height ratio to the reference resolution
/// (geometrically) by `matchWidthOrHeight` (0: width, 1: height); the canvas rectangle is the
/// screen divided by that factor, so anchors follow the screen's shape. Higher
/// `sortingOrder` draws on top.
class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit on a screen of this size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    /// The canvas's own layout frame on a screen of this size.
    UiSpace Space(int screenWidth, int screenHeight) const;

    void describe(Fields& fields) override;
};

}  // namespace spool
