#pragma once
// The game's content for tests that read it: the shipped folder itself, or a copy of it in a
// folder of the test's own that the test may change freely.
#include <filesystem>

#include "tests/platform/storage/TempFolder.h"

namespace spool {

/// The content folder of the source tree, as the game ships it (read only: copy it to change it).
inline std::filesystem::path ShippedContent() {
    return std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
}

/// A copy of the shipped content under `folder / "content"`, removed with the folder after the
/// test; the rest of the folder is the test's own (a save, a script).
class ContentCopy {
public:
    ContentCopy() {
        std::filesystem::copy(ShippedContent(), content, std::filesystem::copy_options::recursive);
    }

    TempFolder folder;
    std::filesystem::path content = folder / "content";
};

}  // namespace spool
