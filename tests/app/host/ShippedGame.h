#pragma once
// The shipped game booted headless the way spool sim boots it, for tests of the whole game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/host/GameHost.h"

namespace spool::testing {

/// A headless game on the shipped content and an in-memory store, booted and stepped once.
inline std::unique_ptr<GameHost> BootShippedGame() {
    HostOptions options;
    options.contentDir = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
    auto host = std::make_unique<GameHost>(options);
    const std::string error = host->Boot();
    EXPECT_EQ(error, "");
    if (!error.empty()) return nullptr;
    host->Step();
    return host;
}

}  // namespace spool::testing
