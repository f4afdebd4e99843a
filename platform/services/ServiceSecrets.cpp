/*
 * Loads two service keys, each from an environment setting or else from a JSON file, and accepts
 * only values of the right length and alphabet. Load reads the file once through ReadConfig, then
 * asks EnvironmentValue for each key and falls back to ConfigValue when the setting is absent. A
 * value that fails its check becomes an empty string and an error line, so callers see a
 * well-formed key or none.
 */
#include "platform/services/ServiceSecrets.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace spool {
namespace {

// These texts repeat the lengths and alphabets tested by IsAppToken and IsSdkKey, so change them
// together.
constexpr const char* kAppTokenShape = "expected 12 lower-case letters and digits";
constexpr const char* kSdkKeyShape = "expected 86 letters, digits, '-' or '_'";

// True for empty text as well, so callers test the length themselves.
bool AllOf(const std::string& text, bool (*allowed)(char)) {
    for (char c : text)
        if (!allowed(c)) return false;
    return true;
}

bool TokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool KeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

/// The value of `field` in the configuration, or "" (with an error line) when it is not usable.
std::string ConfigValue(const nlohmann::json& config, const std::string& file, const char* field,
                        bool (*valid)(const std::string&), const char* shape) {
    if (!config.contains(field)) return "";
    const nlohmann::json& value = config.at(field);
    // The type is tested first because get<std::string> throws on a number or other non-string.
    if (value.is_string() && valid(value.get<std::string>())) return value.get<std::string>();
    Log::Error(Log::Format("{0}: {1}: {2}; it is ignored", file, field, shape));
    return "";
}

nlohmann::json ReadConfig(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return nlohmann::json::object();
    std::ifstream in(file);
    // With exceptions off, a syntax error gives a discarded value, which is not an object and so
    // ends in the error below.
    const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_object()) return config;
    Log::Error(
        Log::Format("{0}: expected a JSON object with the service keys; the file is ignored", file.string()));
    return nlohmann::json::object();
}

/// The environment setting `name` when it is set: "" with an error line when it is malformed.
bool EnvironmentValue(const char* name, bool (*valid)(const std::string&), const char* shape,
                      std::string& out) {
    const char* value = std::getenv(name);
    if (!value) return false;
    if (valid(value)) {
        out = value;
    } else {
        Log::Error(Log::Format("environment setting {0}: {1}; it is ignored", name, shape));
        out.clear();
    }
    // A malformed setting still counts as set: an 11-character token in the environment hides a
    // correct one in the file, and the key stays empty.
    return true;
}

}  // namespace

bool ServiceSecrets::IsAppToken(const std::string& text) {
    return text.size() == 12 && AllOf(text, TokenChar);
}

bool ServiceSecrets::IsSdkKey(const std::string& text) {
    return text.size() == 86 && AllOf(text, KeyChar);
}

ServiceSecrets ServiceSecrets::Load(const std::filesystem::path& dataFolder) {
    ServiceSecrets secrets;
    // Without the empty check, the bare file name would be looked up in the current directory.
    const std::filesystem::path file =
        dataFolder.empty() ? std::filesystem::path() : dataFolder / kConfigFileName;
    const nlohmann::json config = ReadConfig(file);
    if (!EnvironmentValue(kAppTokenVariable, IsAppToken, kAppTokenShape, secrets.appToken_))
        secrets.appToken_ =
            ConfigValue(config, file.string(), "attributionAppToken", IsAppToken, kAppTokenShape);
    if (!EnvironmentValue(kSdkKeyVariable, IsSdkKey, kSdkKeyShape, secrets.sdkKey_))
        secrets.sdkKey_ = ConfigValue(config, file.string(), "adSdkKey", IsSdkKey, kSdkKeyShape);
    return secrets;
}

std::string ServiceSecrets::Describe() const {
    return std::string("attribution app token ") + (appToken_.empty() ? "not set" : "set") + ", ad SDK key " +
           (sdkKey_.empty() ? "not set" : "set");
}

}  // namespace spool
