// The device identifier: random, made once, kept owner-only in the data folder and reused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "ServiceTestSupport.h"
#include "platform/services/DeviceInfo.h"

namespace spool {
namespace {

using testing::ServiceTest;

// regex_match must cover the whole string, so 32 lowercase hex digits with anything before or
// after them do not pass.
bool LooksLikeAnId(const std::string& id) {
    return std::regex_match(id, std::regex("[0-9a-f]{32}"));
}

TEST_F(ServiceTest, TheIdentifierIsMadeOnceStoredOwnerOnlyAndReusedOnTheNextRun) {
    DeviceInfo::SetDataFolder(folder);
    const std::string id = DeviceInfo::UniqueIdentifier();
    EXPECT_TRUE(LooksLikeAnId(id)) << id;
    EXPECT_EQ(Read(folder / "device-id"), id + "\n");
    // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
    // nothing for group or others.
    struct stat info {};
    ASSERT_EQ(::stat((folder / "device-id").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    DeviceInfo::Reset();  // as a new run of the program
    // A reset also forgets the folder, so it has to be named again before the identifier is asked
    // for; otherwise a memory-only one would be made.
    DeviceInfo::SetDataFolder(folder);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
    EXPECT_FALSE(std::filesystem::exists(folder / "device-id.tmp"));
}

// Neither subfolder exists beforehand, and there is no reset in between: changing the folder alone
// must be enough to leave the first identifier behind.
TEST_F(ServiceTest, TwoDataFoldersGetDifferentIdentifiers) {
    DeviceInfo::SetDataFolder(folder / "a");
    const std::string a = DeviceInfo::UniqueIdentifier();
    DeviceInfo::SetDataFolder(folder / "b");
    EXPECT_NE(DeviceInfo::UniqueIdentifier(), a);
}

TEST_F(ServiceTest, ADamagedIdentifierFileIsReplacedWithAWarningNamingIt) {
    // The cases are an empty file, a text that is too short, the right length in uppercase, and
    // valid digits with two too many (34).
    for (const char* damaged :
         {"", "xyz", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdef00"}) {
        SCOPED_TRACE(damaged);
        // Without the reset the identifier of the previous round could be returned without reading
        // the file, and without clearing the log its warning could satisfy this round's check.
        DeviceInfo::Reset();
        Log::ClearCaptured();
        { std::ofstream(folder / "device-id") << damaged; }
        DeviceInfo::SetDataFolder(folder);
        const std::string id = DeviceInfo::UniqueIdentifier();
        EXPECT_TRUE(LooksLikeAnId(id));
        EXPECT_EQ(Read(folder / "device-id"), id + "\n");
        EXPECT_NE(LogText().find((folder / "device-id").string() + ": device id: expected 32"),
                  std::string::npos)
            << LogText();
    }
}

TEST_F(ServiceTest, WithoutAUsableFolderTheIdentifierLastsOnlyThisRun) {
    // SetUp has reset the service and no folder is set here, so the identifier has nowhere to be
    // stored, yet a second call must return the same one.
    const std::string memoryOnly = DeviceInfo::UniqueIdentifier();
    EXPECT_TRUE(LooksLikeAnId(memoryOnly));
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), memoryOnly);
    EXPECT_NE(LogText().find("no data folder"), std::string::npos);

    // A data folder below a plain file cannot be made, whatever the rights of the user.
    { std::ofstream(folder / "plain-file") << "x"; }
    DeviceInfo::SetDataFolder(folder / "plain-file" / "data");
    // Clearing after SetDataFolder means the warning has to come from asking for the identifier,
    // not from naming the folder.
    Log::ClearCaptured();
    EXPECT_TRUE(LooksLikeAnId(DeviceInfo::UniqueIdentifier()));
    EXPECT_NE(LogText().find("device-id: cannot be written"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace spool
