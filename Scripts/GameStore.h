#pragma once
// The durable store the game keeps its progress in, installed by the app at start-up.
#include <string_view>

#include "platform/storage/KeyValueStore.h"

namespace spool {

/// The one place the game reaches the key-value store through. The app installs the store
/// (durable on disk; tests install an in-memory one) before the game scene loads. Without an
/// installed store, reads give 0 and writes are dropped with one warning, so nothing crashes.
class GameStore {
public:
    /// Installs `store` (not owned; it must outlive every use); nullptr uninstalls.
    static void Install(KeyValueStore* store);
    /// The installed store, or nullptr.
    static KeyValueStore* store();

    /// Whether a value is stored under `key`.
    static bool HasKey(std::string_view key);
    /// The value under `key`, 0 when missing.
    static int GetInt(std::string_view key);
    /// Stores `value` under `key`.
    static void SetInt(std::string_view key, int value);
};

}  // namespace spool
