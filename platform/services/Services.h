#pragma once
// Start-up and state of the outside services as a whole: where they keep their files, their
// keys, and what they were asked, in the shape of the headless runner's dump.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/services/ServiceSecrets.h"

namespace spool {

/// The outside services together.
class Services {
public:
    /// The analytics event log's file name in the data folder.
    static constexpr const char* kEventLogName = "analytics-events.jsonl";

    /// Points the services at `dataFolder` (the save data's folder): the device id and the
    /// analytics event log live there; reads the keys and logs which are set (never their values).
    static void Start(const std::filesystem::path& dataFolder);
    /// The keys read by Start.
    static const ServiceSecrets& secrets();

    /// {"attributionStarted", "adMediationInitialized", "reviewRequests", "reviewLaunches"}.
    static nlohmann::json StatusJson();
    /// {"analytics": [...], "haptics": [...], "services": StatusJson()}.
    static nlohmann::json Dump();
    /// Forgets every service's calls and state (tests, relaunch); late answers still on their way
    /// from before are dropped, and review operations finish as Unavailable.
    static void Reset();
};

}  // namespace spool
