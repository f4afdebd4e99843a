#pragma once
// The integer key-value store that holds the player's progress.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spool {

/// Signed 32-bit integers under string keys. A missing key reads as the caller's default (0).
///
/// Changes are seen by every read at once; they become durable together at the next Save, which
/// the app calls once at the end of every frame. So everything one frame wrote (a whole saved
/// game, the first launch's defaults) reaches the file in one piece or not at all, and a kill at
/// any moment leaves the state after some whole frame.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    /// Whether a value is stored under `key`.
    bool HasKey(std::string_view key) const { return Find(key).has_value(); }
    /// The value under `key`, or `defaultValue` when the key is missing.
    int GetInt(std::string_view key, int defaultValue = 0) const { return Find(key).value_or(defaultValue); }

    /// The value under `key`, if there is one.
    virtual std::optional<int> Find(std::string_view key) const = 0;
    /// Stores `value` under `key`, replacing an older value.
    virtual void SetInt(std::string_view key, int value) = 0;
    /// Removes `key` and its value; a missing key is left alone.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Every key and value, sorted by key (byte order).
    virtual std::vector<std::pair<std::string, int>> All() const = 0;
    /// Makes every change since the last Save durable, all of them together; a no-op for stores
    /// that keep nothing. A store that cannot write now keeps the changes and tries again later.
    virtual void Save() = 0;
    /// What the player should be told about the store (progress is not being kept, or was reset
    /// in part), in one short line; empty while all is well.
    virtual std::string Warning() const { return {}; }
    /// Keeps a copy of the durable state as it is now, beside the save, before a caller repairs
    /// values in it; returns where the copy is, or "" for a store that keeps nothing durable
    /// (nothing of it would outlive the program anyway) or when no copy could be made.
    virtual std::string KeepCopyAside(std::string_view label) {
        (void)label;
        return {};
    }
};

}  // namespace spool
