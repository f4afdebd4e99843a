#include "Scripts/AdMediationBootstrap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/AdMediation.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/ServiceSecrets.h"
#include "platform/services/Services.h"

namespace spool {

void AdMediationBootstrap::Awake() {
    DontDestroyOnLoad(transform()->root()->gameObject());
    // The key comes from the service configuration, never from code or scene files.
    AdMediation::SetSdkKey(Services::secrets().adSdkKey());
    AdMediation::SetUserId(DeviceInfo::UniqueIdentifier());
    AdMediation::SetVerboseLogging(true);
    AdMediation::Initialize({});
}

}  // namespace spool
