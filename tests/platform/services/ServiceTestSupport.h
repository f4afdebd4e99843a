/*
 * Gives each service test a clean start and a way to let time pass. The services keep their state
 * in statics that outlive a test, so SetUp and TearDown both reset them, and a fixture that
 * overrides either must call the base version. Late answers travel through the global AsyncPump,
 * which is attached to the test's own runtime: they arrive only while Frames steps it.
 */
#pragma once
// A runtime with the late-answer pump, fresh service state, and a scratch data folder per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/services/AsyncPump.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/OrvixAnalytics.h"
#include "platform/services/Services.h"

namespace spool::testing {

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services::Reset();
        DeviceInfo::Reset();
        OrvixAnalytics::SetEventLogPath({});
        // Comes after the resets, so that lines they may log do not count in tests that expect an
        // empty log.
        Log::ClearCaptured();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running in parallel out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("spool-services-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        // A folder left by a killed run could hold an old device-id or event log that the test
        // would pick up.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        runtime.AddSystem(&AsyncPump::Global());
    }
    void TearDown() override {
        // The pump is global and the runtime ends with the fixture, so the two are separated
        // before pending answers are dropped.
        runtime.RemoveSystem(&AsyncPump::Global());
        AsyncPump::Global().Clear();
        Services::Reset();
        DeviceInfo::Reset();
        OrvixAnalytics::SetEventLogPath({});
        std::filesystem::remove_all(folder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }
    // A file that is missing or empty reads as an empty string.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Every captured log line, one per line.
    static std::string LogText() {
        std::string text;
        for (const LogEntry& entry : Log::Captured()) text += entry.text + "\n";
        return text;
    }

    Runtime runtime;
    std::filesystem::path folder;
};

}  // namespace spool::testing
