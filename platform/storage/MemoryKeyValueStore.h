#pragma once
// A key-value store that lives only as long as the program.
#include <map>

#include "platform/storage/KeyValueStore.h"

namespace spool {

/// A store kept in memory only: for tests, headless runs and as the fallback when no save file
/// can be opened. Nothing survives the object.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    MemoryKeyValueStore() = default;
    /// A fallback store that tells the player why their progress is not kept.
    explicit MemoryKeyValueStore(std::string warning) : warning(std::move(warning)) {}

    std::optional<int> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, int>> All() const override;
    void Save() override {}
    std::string Warning() const override { return warning; }

private:
    std::map<std::string, int, std::less<>> values;
    std::string warning;
};

}  // namespace spool
