/*
 * Forwards the game's integer progress values to whichever store was installed last. The pointer
 * is only borrowed, and the reads and writes test it first, so they can be called before
 * installation.
 */
#include "Scripts/GameStore.h"

#include "platform/log/Log.h"

namespace spool {

namespace {

KeyValueStore* installedStore = nullptr;
bool warnedMissingStore = false;

}  // namespace

void GameStore::Install(KeyValueStore* store) {
    installedStore = store;
    // A new installation, or an uninstall, re-arms the warning for later writes that find no
    // store.
    warnedMissingStore = false;
}

KeyValueStore* GameStore::store() {
    return installedStore;
}

bool GameStore::HasKey(std::string_view key) {
    return installedStore && installedStore->HasKey(key);
}

int GameStore::GetInt(std::string_view key) {
    return installedStore ? installedStore->GetInt(key) : 0;
}

void GameStore::SetInt(std::string_view key, int value) {
    if (installedStore) {
        installedStore->SetInt(key, value);
        return;
    }
    // Progress written without a store would be silently lost; say so once.
    if (!warnedMissingStore) Log::Warning("GameStore: no store installed; progress is not kept");
    warnedMissingStore = true;
}

}  // namespace spool
