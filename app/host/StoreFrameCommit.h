#pragma once
// Commits the store once at the end of every frame.
#include "platform/core/EngineSystem.h"

namespace spool {

class KeyValueStore;

/// Saves the store after the frame's removals, so that every write of one frame (a whole saved
/// game, the first launch's defaults) becomes durable together and a kill never tears them.
class StoreFrameCommit final : public EngineSystem {
public:
    explicit StoreFrameCommit(KeyValueStore& store) : store(store) {}
    void OnFrameEnd(Runtime&) override;

private:
    KeyValueStore& store;
};

}  // namespace spool
