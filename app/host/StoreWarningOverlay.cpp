#include "app/host/StoreWarningOverlay.h"

#include <algorithm>

#include "platform/storage/KeyValueStore.h"

namespace spool {

void StoreWarningOverlay::BuildOverlay(Runtime&, int width, int height, std::vector<OverlayItem>& out) {
    const std::string warning = store.Warning().empty() ? notice : store.Warning();
    if (warning.empty()) return;
    // Small but legible on a phone, on a dark band along the very bottom edge below the buttons;
    // narrower for a long line so that it never runs off the screen.
    constexpr float kGlyphWidth = 0.55f;  // of the text height, for the UI font
    const float fitting = float(width) * 0.95f / (kGlyphWidth * float(std::max<size_t>(warning.size(), 1)));
    const float fontSize = std::max(10.0f, std::min(float(height) / 70.0f, fitting));
    const float band = fontSize * 1.6f;
    OverlayItem backing;
    backing.kind = OverlayItem::Kind::Quad;
    backing.rect = {0, 0, float(width), band};  // screen y grows upwards
    backing.color = {0.1f, 0.1f, 0.1f, 0.75f};
    out.push_back(backing);
    OverlayItem text;
    text.kind = OverlayItem::Kind::Text;
    text.rect = backing.rect;
    text.color = {1.0f, 0.85f, 0.4f, 1.0f};
    text.text = warning;
    text.fontSize = fontSize;
    text.alignment = TextAnchor::MiddleCenter;
    out.push_back(text);
}

}  // namespace spool
