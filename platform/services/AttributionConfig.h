#pragma once
// The settings the attribution service starts with.
#include <string>

namespace spool {

/// Where attribution reports go.
enum class AttributionEnvironment { Sandbox = 0, Production = 1 };

/// How much the attribution service writes to the log.
enum class AttributionLogLevel {
    Verbose = 1,
    Debug = 2,
    Info = 3,
    Warn = 4,
    Error = 5,
    Assert = 6,
    Suppress = 7
};

/// Start-up settings of the attribution service. The app token is a secret: it is never logged.
class AttributionConfig {
public:
    /// Settings for the app identified by `appToken`; `allowSuppressLogLevel` lets the log level
    /// be set to Suppress.
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel);

    void SetLogLevel(AttributionLogLevel level);
    /// Whether reports are also sent while the app is in the background.
    void SetSendInBackground(bool send) { sendInBackground_ = send; }

    const std::string& appToken() const { return appToken_; }
    AttributionEnvironment environment() const { return environment_; }
    AttributionLogLevel logLevel() const { return logLevel_; }
    bool allowSuppressLogLevel() const { return allowSuppressLogLevel_; }
    bool sendInBackground() const { return sendInBackground_; }

private:
    std::string appToken_;
    AttributionEnvironment environment_;
    bool allowSuppressLogLevel_;
    AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
    bool sendInBackground_ = false;
};

}  // namespace spool
