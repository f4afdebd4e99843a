/*
 * Turns a screen size into the canvas's layout frame. Space takes pixels per unit from ScaleFactor
 * and divides the screen by it, so size times scale gives the screen back.
 */
#include "platform/ui/Canvas.h"
#include "platform/serialize/Fields.h"

#include <algorithm>
#include <cmath>

namespace spool {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    // Blending logarithms makes opposite ratios cancel: half the reference width and double its
    // height give -1 and 1, which at match 0.5 average to 0, a factor of 1.
    const float logWidth = std::log2(float(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(float(screenHeight) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiSpace Canvas::Space(int screenWidth, int screenHeight) const {
    const float factor = ScaleFactor(screenWidth, screenHeight);
    return {Vector2(0, 0), Vector2(factor, factor),
            Vector2(float(screenWidth), float(screenHeight)) / factor};
}

void Canvas::describe(Fields& f) {
    f("scaleMode", scaleMode);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("sortingOrder", sortingOrder);
}

}  // namespace spool
