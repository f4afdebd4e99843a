#pragma once
// The keys of the outside services. They come from the environment or from the configuration
// file in the data folder, never from code, and are never written to the log.
#include <filesystem>
#include <string>

namespace spool {

/// The attribution app token and the ad-mediation SDK key.
class ServiceSecrets {
public:
    /// Environment setting of the attribution app token (12 lower-case letters and digits).
    static constexpr const char* kAppTokenVariable = "SPOOL_ATTRIBUTION_APP_TOKEN";
    /// Environment setting of the ad-mediation SDK key (86 characters of the URL-safe Base64 alphabet).
    static constexpr const char* kSdkKeyVariable = "SPOOL_AD_SDK_KEY";
    /// The configuration file in the data folder; its fields "attributionAppToken" and "adSdkKey".
    static constexpr const char* kConfigFileName = "spool.config.json";

    /// Reads the keys: an environment setting wins over the configuration file. A malformed
    /// value is reported (naming its source and field, never the value) and left unset.
    static ServiceSecrets Load(const std::filesystem::path& dataFolder);

    /// Empty when not set.
    const std::string& attributionAppToken() const { return appToken_; }
    /// Empty when not set.
    const std::string& adSdkKey() const { return sdkKey_; }
    /// Which keys are set, without their values: "attribution app token set, ad SDK key not set".
    std::string Describe() const;

    static bool IsAppToken(const std::string& text);
    static bool IsSdkKey(const std::string& text);

private:
    std::string appToken_;
    std::string sdkKey_;
};

}  // namespace spool
