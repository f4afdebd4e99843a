#pragma once
// A UI rectangle showing a sprite (or plain colour).
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace spool {

/// A UI image: the sprite stretched over the element's rectangle, tinted by `color`; without
/// a sprite a plain rectangle of `color`. `fillAmount` in [0, 1] shows only the left part of
/// the rectangle (a horizontal fill).
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    float fillAmount = 1.0f;

    void describe(Fields& fields) override;
};

}  // namespace spool
