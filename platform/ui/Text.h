#pragma once
// A UI label drawn with the bundled font.
#include <string>

#include <span>

#include "platform/render/RenderFrame.h"
#include "platform/serialize/EnumName.h"
#include "platform/ui/Graphic.h"

namespace spool {

inline std::span<const EnumName<OverlayFontFace>> EnumNames(OverlayFontFace) {
    static constexpr EnumName<OverlayFontFace> names[] = {{OverlayFontFace::Plain, "Plain"},
                                                          {OverlayFontFace::Title, "Title"}};
    return names;
}

/// A text in its element's rectangle; `fontSize` is in canvas units (scaled with the canvas).
/// Lines break at '\n'. `font` picks the plain sans or the rounded title face; a `shadowColor`
/// with some alpha draws the text once more below it, offset down by 8 % of its size, so it
/// stays legible on any board.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    OverlayFontFace font = OverlayFontFace::Plain;
    Color shadowColor{0, 0, 0, 0};

    void describe(Fields& fields) override;
};

}  // namespace spool
