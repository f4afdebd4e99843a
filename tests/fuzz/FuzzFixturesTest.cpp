// Replays every kept fuzz input through its loader under the sanitizers of the ordinary build:
// each must be refused or loaded, never crash. A crash the fuzzer finds is added here as a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/platform/storage/TempFolder.h"

namespace spool::fuzz {
namespace {

namespace fs = std::filesystem;

class KeptInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptInputs, AreRefusedOrLoadedWithoutACrash) {
    const fs::path folder = fs::path(SPOOL_SOURCE_DIR) / "tests/fixtures/fuzz" / GetParam();
    const Entry entry = EntryNamed(GetParam());
    ASSERT_NE(entry, nullptr);
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& item : fs::directory_iterator(folder))
            if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        entry(ReadBytes(file));
    }
    RecordProperty("inputs", int(files.size()));
}

INSTANTIATE_TEST_SUITE_P(Entries, KeptInputs,
                         ::testing::Values("scene", "prefab", "curve", "config", "sound", "script", "store"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace spool::fuzz
