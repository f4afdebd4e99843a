#include "platform/services/AttributionConfig.h"

namespace spool {

AttributionConfig::AttributionConfig(std::string appToken, AttributionEnvironment environment,
                                     bool allowSuppressLogLevel)
    : appToken_(std::move(appToken)),
      environment_(environment),
      allowSuppressLogLevel_(allowSuppressLogLevel) {}

void AttributionConfig::SetLogLevel(AttributionLogLevel level) {
    // Suppress is only honoured when the configuration allows it; otherwise the quietest level is Assert.
    logLevel_ = level == AttributionLogLevel::Suppress && !allowSuppressLogLevel_
                    ? AttributionLogLevel::Assert
                    : level;
}

}  // namespace spool
