/*
 * Implements the store on a sorted map, whose order gives All its sorting by key.
 */
#include "platform/storage/MemoryKeyValueStore.h"

namespace spool {

std::optional<int> MemoryKeyValueStore::Find(std::string_view key) const {
    // The map's std::less<> lets a string_view be looked up directly; SetInt builds a std::string
    // only for a new key.
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        it->second = value;
        return;
    }
    values.emplace(std::string(key), value);
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it != values.end()) values.erase(it);
}

std::vector<std::pair<std::string, int>> MemoryKeyValueStore::All() const {
    return {values.begin(), values.end()};
}

}  // namespace spool
