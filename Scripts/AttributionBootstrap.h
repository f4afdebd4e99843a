#pragma once
// Starts the attribution service once the ad-mediation service reports it is initialised.
#include <span>
#include <string>

#include "platform/core/Component.h"
#include "platform/serialize/EnumName.h"
#include "platform/services/AttributionConfig.h"

namespace spool {

class Fields;

/// Names of the attribution environments in scene files.
std::span<const EnumName<AttributionEnvironment>> EnumNames(AttributionEnvironment);
/// Names of the attribution log levels in scene files.
std::span<const EnumName<AttributionLogLevel>> EnumNames(AttributionLogLevel);

/// Kept across scene loads. On its first frame it starts the attribution service at once when
/// ad mediation is already initialised, otherwise from ad mediation's initialised event.
class AttributionBootstrap : public Component {
public:
    /// The app token; empty in scene files, taken from the service keys on the first frame
    /// (a secret: never written to files, dumps or the log).
    std::string appTokenAndroid;
    std::string appTokenIOS = "{Your iOS App Token}";  ///< token of another platform; not used
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;

    void describe(Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    /// Configures and starts the attribution service with `appToken`.
    void InitAttribution(const std::string& appToken);
    /// The same with appTokenAndroid.
    void InitAttribution();

private:
    int handlerId_ = -1;
};

}  // namespace spool
