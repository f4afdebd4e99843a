#include "app/host/StoreWarningOverlay.h"

#include <algorithm>

#include "platform/storage/KeyValueStore.h"

namespace spool {

void StoreWarningOverlay::BuildOverlay(Runtime&, int width, int height, std::vector<OverlayItem>& out) {
    const std::string warning = store.Warning();
    if (warning.empty()) return;
    // Small but legible on a phone: 1/60 of the height, on a dark band along the bottom edge.
    const float fontSize = std::max(12.0f, float(height) / 60.0f);
    const float band = fontSize * 2.0f;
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
