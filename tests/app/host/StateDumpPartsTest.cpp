// The parts of the state dump that the runner reads every frame are exactly what the whole dump
// says, at every kind of moment of a game: booting, a fold, a strip on its way to the reel.
#include <gtest/gtest.h>

#include <string_view>

#include "Scripts/LevelsController.h"
#include "app/host/GameHost.h"
#include "app/host/StateDump.h"
#include "app/sim/HeadlessSimHost.h"
#include "tests/app/host/ShippedGame.h"

using namespace spool;

namespace {

void ExpectPartsMatchTheWholeDump(GameHost& host) {
    const nlohmann::json whole = DumpState(host);
    for (const auto& [name, section] : whole.items()) {
        SCOPED_TRACE(name);
        const std::string_view names[] = {name};
        EXPECT_EQ(DumpSections(host, names), nlohmann::json({{name, section}}));
    }
    const nlohmann::json settle = DumpSettleState();
    for (const auto& [section, fields] : settle.items())
        for (const auto& [field, value] : fields.items()) EXPECT_EQ(value, whole[section][field]) << section << "." << field;
    EXPECT_EQ(settle["anim"].size(), 6u);
}

}  // namespace

TEST(StateDumpParts, EachSectionAndTheSettleStateAgreeWithTheWholeDumpThroughAMove) {
    auto host = spool::testing::BootShippedGame();
    ASSERT_TRUE(host);
    sim::HeadlessSimHost sim(*host);
    ExpectPartsMatchTheWholeDump(*host);  // before the first frame: no level yet
    for (int i = 0; i < 240 && !LevelsController::instance->IsGameStarted; ++i) sim.Step(std::nullopt);
    ASSERT_TRUE(LevelsController::instance->IsGameStarted);
    ExpectPartsMatchTheWholeDump(*host);
    const auto at = sim.PivotScreenPoint(0);
    ASSERT_TRUE(at);
    sim.Step(sim::TouchEvent{sim::TouchEvent::Phase::Began, *at});
    sim.Step(sim::TouchEvent{sim::TouchEvent::Phase::Ended, *at});
    for (int frame = 0; frame < 120; ++frame) {  // the fold, then the strip's flight
        sim.Step(std::nullopt);
        if (frame % 10 == 0) ExpectPartsMatchTheWholeDump(*host);
    }
    const std::string_view unknown[] = {"no such section"};
    EXPECT_EQ(DumpSections(*host, unknown), nlohmann::json::object());
}
