// The service keys come from the environment or the configuration file, are checked, and are
// never written to the log.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceTestSupport.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Haptics.h"
#include "platform/services/ServiceSecrets.h"

namespace spool {
namespace {

// Twelve lowercase letters and digits, the length that the error messages below ask for.
const std::string kToken = "a1b2c3d4e5f6";
// 40 + 40 + 6 = 86 characters, with digits, a hyphen and an underscore among the last six.
const std::string kKey = std::string(40, 'A') + std::string(40, 'z') + "0-_9Qq";

/// Clears the two environment settings for a test and puts back what was there.
class SecretsTest : public testing::ServiceTest {
protected:
    // Variables set in the developer's shell would override the configuration files written by the
    // tests, so both are removed; only those that were set are remembered.
    void SetUp() override {
        ServiceTest::SetUp();
        for (const char* name : {ServiceSecrets::kAppTokenVariable, ServiceSecrets::kSdkKeyVariable}) {
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // need not stay valid once the environment changes.
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        ::unsetenv(ServiceSecrets::kAppTokenVariable);
        ::unsetenv(ServiceSecrets::kSdkKeyVariable);
        // Both variables were removed first, so one that a test set but that was absent before
        // stays absent.
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        ServiceTest::TearDown();
    }
    // Opening the stream truncates the file, so each call replaces the previous configuration
    // completely.
    void WriteConfig(const std::string& text) {
        std::ofstream(folder / ServiceSecrets::kConfigFileName) << text;
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SecretsTest, KeysComeFromTheConfigurationFileAndTheEnvironmentWins) {
    // Checks the constant itself, so that a wrong length is not mistaken for a loading failure.
    ASSERT_EQ(kKey.size(), 86u);
    WriteConfig(nlohmann::json{{"attributionAppToken", kToken}, {"adSdkKey", kKey}}.dump());
    ServiceSecrets fromFile = ServiceSecrets::Load(folder);
    EXPECT_EQ(fromFile.attributionAppToken(), kToken);
    EXPECT_EQ(fromFile.adSdkKey(), kKey);

    ::setenv(ServiceSecrets::kAppTokenVariable, "zzzzzz999999", 1);
    // The environment wins field by field: only the token is overridden, and the key still comes
    // from the file.
    ServiceSecrets both = ServiceSecrets::Load(folder);
    EXPECT_EQ(both.attributionAppToken(), "zzzzzz999999");
    EXPECT_EQ(both.adSdkKey(), kKey);
}

// A missing file and missing variables are a normal state: nothing is logged, and only Describe
// tells that the keys are not set.
TEST_F(SecretsTest, NoKeysAnywhereLeavesBothUnsetWithoutComplaint) {
    const ServiceSecrets none = ServiceSecrets::Load(folder);
    EXPECT_TRUE(none.attributionAppToken().empty());
    EXPECT_TRUE(none.adSdkKey().empty());
    EXPECT_EQ(none.Describe(), "attribution app token not set, ad SDK key not set");
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(SecretsTest, AMalformedKeyIsReportedByItsSourceAndFieldWithoutItsValue) {
    struct Case {
        std::string config;
        // Null means the variable is removed for this case, so a value from an earlier case cannot
        // leak in.
        const char* env;
        std::string expected;
        // Text from the rejected input that must not turn up in the log.
        std::string secret;
    };
    // The cases cover wrong characters, a wrong type, a wrong length in either source, and a file
    // that is not JSON. The number has twelve digits but is still refused, because it is not a
    // string.
    const Case cases[] = {
        {R"({"attributionAppToken": "SHOUTING1234"})", nullptr,
         "spool.config.json: attributionAppToken: expected 12", "SHOUTING1234"},
        {R"({"attributionAppToken": 123456789012})", nullptr, "spool.config.json: attributionAppToken",
         "123456789012"},
        {R"({"adSdkKey": "short+/key"})", nullptr, "spool.config.json: adSdkKey: expected 86", "short+/key"},
        {"", "tooshort", "environment setting SPOOL_ATTRIBUTION_APP_TOKEN: expected 12", "tooshort"},
        {"{not json", nullptr, "spool.config.json: expected a JSON object", "not json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Old lines have to go, or the message of an earlier case could satisfy or break the two
        // searches below.
        Log::ClearCaptured();
        WriteConfig(c.config);
        if (c.env)
            ::setenv(ServiceSecrets::kAppTokenVariable, c.env, 1);
        else
            ::unsetenv(ServiceSecrets::kAppTokenVariable);
        const ServiceSecrets secrets = ServiceSecrets::Load(folder);
        EXPECT_TRUE(secrets.attributionAppToken().empty());
        EXPECT_TRUE(secrets.adSdkKey().empty());
        const std::string log = LogText();
        // Both halves matter: the message must name the source and field so the user can find the
        // mistake, and must leave out the rejected value.
        EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        EXPECT_EQ(log.find(c.secret), std::string::npos) << log;
    }
}

// One key comes from the environment and the other from the file, so the log is checked for keys
// from both sources.
TEST_F(SecretsTest, StartingTheServicesSaysWhichKeysAreSetAndNeverShowsThem) {
    ::setenv(ServiceSecrets::kSdkKeyVariable, kKey.c_str(), 1);
    WriteConfig(nlohmann::json{{"attributionAppToken", kToken}}.dump());
    Services::Start(folder);
    EXPECT_EQ(Services::secrets().adSdkKey(), kKey);
    AdMediation::SetSdkKey(Services::secrets().adSdkKey());
    // Verbose logging and a completed initialization, reached after one frame, put the ad
    // service's own messages into the log before it is searched.
    AdMediation::SetVerboseLogging(true);
    AdMediation::SetInitializationFrames(1);
    AdMediation::Initialize();
    Frames(1);

    const std::string log = LogText();
    EXPECT_NE(log.find("attribution app token set, ad SDK key set"), std::string::npos) << log;
    EXPECT_EQ(log.find(kToken), std::string::npos) << log;
    // Searching for the first 20 characters also catches a key that was logged in shortened form.
    EXPECT_EQ(log.find(kKey.substr(0, 20)), std::string::npos) << log;
    // Start also hands its folder to the event log and to the device identifier.
    EXPECT_EQ(OrvixAnalytics::eventLogPath(), folder / Services::kEventLogName);
    EXPECT_EQ(DeviceInfo::dataFolder(), folder);
}

// Services::Start is not called, so the flags are false and the counters zero; the full comparison
// also fails on records left over from another test.
TEST_F(SecretsTest, TheDumpHoldsTheRecordsOfEveryService) {
    OrvixAnalytics::SetWhitelistPriorityLevel(PriorityLevel::P5);
    Haptics::HeavyPulse();
    EXPECT_EQ(Services::Dump(), nlohmann::json::parse(R"({
        "analytics": [{"call": "SetWhitelistPriorityLevel", "args": {"priorityLevel": "P5"}}],
        "haptics": [{"frame": 0, "strength": "Heavy"}],
        "services": {"attributionStarted": false, "adMediationInitialized": false,
                     "reviewRequests": 0, "reviewLaunches": 0}})"));
}

}  // namespace
}  // namespace spool
