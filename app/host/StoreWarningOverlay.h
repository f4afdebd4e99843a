#pragma once
// A small line at the bottom of the screen while the store has something to tell the player.
#include <string>

#include "platform/render/OverlaySource.h"

namespace spool {

class KeyValueStore;

/// Shows the store's warning (progress not saved, a save reset in part) in small text over the
/// game, so the player learns it and not only the log.
class StoreWarningOverlay final : public OverlaySource {
public:
    /// `notice` (kept by the caller) is shown when the store itself has nothing to say.
    StoreWarningOverlay(const KeyValueStore& store, const std::string& notice) : store(store), notice(notice) {}
    void BuildOverlay(Runtime& runtime, int width, int height, std::vector<OverlayItem>& out) override;

private:
    const KeyValueStore& store;
    const std::string& notice;
};

}  // namespace spool
