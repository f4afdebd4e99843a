#pragma once
// A UI label drawn with the bundled font.
#include <string>

#include "platform/render/RenderFrame.h"
#include "platform/ui/Graphic.h"

namespace spool {

/// A text in its element's rectangle; `fontSize` is in canvas units (scaled with the canvas).
/// Lines break at '\n'.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void describe(Fields& fields) override;
};

}  // namespace spool
