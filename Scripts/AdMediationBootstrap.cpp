#include "Scripts/AdMediationBootstrap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/ServiceSecrets.h"
#include "platform/services/Services.h"

namespace spool {

namespace {
Ref<AdMediationBootstrap> kept;  // the bootstrap kept alive from the first scene load
}

void AdMediationBootstrap::Awake() {
    // Every load of the scene brings a new bootstrap; the one kept from an earlier load already
    // started the SDK, so a later copy removes itself instead of piling up and starting it again.
    if (kept && kept.get() != this) {
        Destroy(transform()->root()->gameObject());
        return;
    }
    kept = this;
    DontDestroyOnLoad(transform()->root()->gameObject());
    // The key comes from the service configuration, never from code or scene files.
    AdMediation::SetSdkKey(Services::secrets().adSdkKey());
    AdMediation::SetUserId(DeviceInfo::UniqueIdentifier());
    AdMediation::SetVerboseLogging(true);
    AdMediation::Initialize({});
}

}  // namespace spool
