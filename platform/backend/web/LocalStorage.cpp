/*
 * Reads and writes browser storage entries through small JavaScript functions that turn exceptions
 * into 0, which the C++ methods pass on as a missing entry or a failed write. Text read crosses
 * over as a heap copy that Read must free.
 */
#include "platform/backend/web/LocalStorage.h"

#include <cstdlib>

#include <emscripten.h>

// Returns a malloc'd UTF-8 copy of the entry, or 0 when there is none or storage is refused.
EM_JS(char*, spool_local_storage_read, (const char* name), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        if (text === null) return 0;
        // lengthBytesUTF8 leaves out the terminating zero, so "abc" needs 3 + 1 = 4 bytes.
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, spool_local_storage_write, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace spool {

std::optional<std::string> LocalStorage::Read(const std::string& name) const {
    char* text = spool_local_storage_read(name.c_str());
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

bool LocalStorage::Write(const std::string& name, const std::string& text) {
    return spool_local_storage_write(name.c_str(), text.c_str()) != 0;
}

}  // namespace spool
