/*
 * Starts, reports on and resets the outside services together, holding the loaded keys in one
 * static object. Until Start runs, the keys are empty; Dump gathers what the services recorded.
 */
#include "platform/services/Services.h"

#include "platform/log/Log.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Attribution.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Haptics.h"
#include "platform/services/OrvixAnalytics.h"
#include "platform/services/StoreReview.h"

namespace spool {
namespace {

ServiceSecrets& Secrets() {
    static ServiceSecrets secrets;
    return secrets;
}

}  // namespace

void Services::Start(const std::filesystem::path& dataFolder) {
    DeviceInfo::SetDataFolder(dataFolder);
    // An empty folder gives an empty path, which turns the event log off rather than writing to
    // the current directory.
    OrvixAnalytics::SetEventLogPath(dataFolder.empty() ? std::filesystem::path()
                                                       : dataFolder / kEventLogName);
    Secrets() = ServiceSecrets::Load(dataFolder);
    Log::Info("Services: " + Secrets().Describe());
}

const ServiceSecrets& Services::secrets() {
    return Secrets();
}

nlohmann::json Services::StatusJson() {
    return {{"attributionStarted", Attribution::started()},
            {"adMediationInitialized", AdMediation::IsInitialized()},
            {"reviewRequests", StoreReview::reviewRequests()},
            {"reviewLaunches", StoreReview::reviewLaunches()}};
}

nlohmann::json Services::Dump() {
    return {{"analytics", OrvixAnalytics::CallsJson()},
            {"haptics", Haptics::PulsesJson()},
            {"services", StatusJson()}};
}

// The keys, the data folder and the event log path set by Start stay in force, so Start need not
// be repeated.
void Services::Reset() {
    OrvixAnalytics::Clear();
    Attribution::Reset();
    AdMediation::Reset();
    StoreReview::Reset();
    Haptics::Clear();
}

}  // namespace spool
