/*
 * Saves the store once per frame through its frame end hook.
 */
#include "app/host/StoreFrameCommit.h"

#include "platform/storage/KeyValueStore.h"

namespace spool {

void StoreFrameCommit::OnFrameEnd(Runtime&) {
    store.Save();
}

}  // namespace spool
