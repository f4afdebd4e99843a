/*
 * Holds the program's one shared library, built on first use.
 */
#include "platform/core/Asset.h"

namespace spool {

AssetLibrary& AssetLibrary::Global() {
    static AssetLibrary library;
    return library;
}

}  // namespace spool
