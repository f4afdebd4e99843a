// One libFuzzer target: the entry named by SPOOL_FUZZ_ENTRY, fed every input libFuzzer makes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const spool::fuzz::Entry entry = spool::fuzz::EntryNamed(SPOOL_FUZZ_ENTRY);
    entry(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
