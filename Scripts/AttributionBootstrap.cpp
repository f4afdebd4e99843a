/*
 * Gives the attribution service its start from one bootstrap object that outlives scene changes.
 * Start settles which instance is kept, fills in the token, then either calls InitAttribution
 * directly or leaves that to a handler registered with ad mediation. The handler's id stays in
 * handlerId_ so that OnDestroy can withdraw it.
 */
#include "Scripts/AttributionBootstrap.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/serialize/Fields.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Attribution.h"
#include "platform/services/ServiceSecrets.h"
#include "platform/services/Services.h"

namespace spool {

std::span<const EnumName<AttributionEnvironment>> EnumNames(AttributionEnvironment) {
    static constexpr std::array<EnumName<AttributionEnvironment>, 2> names{{
        {AttributionEnvironment::Sandbox, "Sandbox"},
        {AttributionEnvironment::Production, "Production"},
    }};
    return names;
}

std::span<const EnumName<AttributionLogLevel>> EnumNames(AttributionLogLevel) {
    static constexpr std::array<EnumName<AttributionLogLevel>, 7> names{{
        {AttributionLogLevel::Verbose, "Verbose"},
        {AttributionLogLevel::Debug, "Debug"},
        {AttributionLogLevel::Info, "Info"},
        {AttributionLogLevel::Warn, "Warn"},
        {AttributionLogLevel::Error, "Error"},
        {AttributionLogLevel::Assert, "Assert"},
        {AttributionLogLevel::Suppress, "Suppress"},
    }};
    return names;
}

void AttributionBootstrap::describe(Fields& f) {
    f("appTokenIOS", appTokenIOS);
    f("environment", environment);
    f("logLevel", logLevel);
}

namespace {
Ref<AttributionBootstrap> kept;  // the bootstrap kept alive from the first scene load
}

void AttributionBootstrap::Start() {
    // A later scene load's copy leaves the start to the kept one (see AdMediationBootstrap).
    if (kept && kept.get() != this) {
        // The whole hierarchy goes, not just this component. Returning here leaves handlerId_ at
        // -1, so this copy's OnDestroy removes no handler.
        Destroy(transform()->root()->gameObject());
        return;
    }
    kept = this;
    DontDestroyOnLoad(transform()->root()->gameObject());
    // Must come before both branches below, since each passes this field on; a token already set
    // is left alone.
    if (appTokenAndroid.empty()) appTokenAndroid = Services::secrets().attributionAppToken();
    if (AdMediation::IsInitialized()) {
        InitAttribution(appTokenAndroid);
        return;
    }
    Ref<AttributionBootstrap> self(this);
    // The handler goes through the Ref and checks it for null, and it reads the token when it
    // runs, not when it is registered.
    handlerId_ = AdMediation::AddInitializedHandler([self] {
        if (AttributionBootstrap* bootstrap = self.get())
            bootstrap->InitAttribution(bootstrap->appTokenAndroid);
    });
}

void AttributionBootstrap::OnDestroy() {
    // Ids from 0 up count as registered; -1 means none, as when mediation was already initialised
    // in Start.
    if (handlerId_ >= 0) AdMediation::RemoveInitializedHandler(handlerId_);
    handlerId_ = -1;
}

void AttributionBootstrap::InitAttribution(const std::string& appToken) {
    AttributionConfig config(appToken, environment, true);
    // The settings go on the config before Start is handed it.
    config.SetLogLevel(logLevel);
    config.SetSendInBackground(true);
    Attribution::Start(config);
}

void AttributionBootstrap::InitAttribution() {
    InitAttribution(appTokenAndroid);
}

}  // namespace spool
