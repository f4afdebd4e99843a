#pragma once
// A small line at the bottom of the screen while the store has something to tell the player.
#include "platform/render/OverlaySource.h"

namespace spool {

class KeyValueStore;

/// Shows the store's warning (progress not saved, a save reset in part) in small text over the
/// game, so the player learns it and not only the log.
class StoreWarningOverlay final : public OverlaySource {
public:
    explicit StoreWarningOverlay(const KeyValueStore& store) : store(store) {}
    void BuildOverlay(Runtime& runtime, int width, int height, std::vector<OverlayItem>& out) override;

private:
    const KeyValueStore& store;
};

}  // namespace spool
