#pragma once
// The scenario runner's view of a headless game run.
#include "app/host/GameHost.h"
#include "app/sim/SimHost.h"

namespace spool::sim {

class HeadlessSimHost final : public SimHost {
public:
    explicit HeadlessSimHost(GameHost& game) : game_(game) {}
    void Step(const std::optional<TouchEvent>& touch) override;
    nlohmann::json Dump() override;
    nlohmann::json DumpSections(std::span<const std::string_view> names) override;
    nlohmann::json DumpSettleState() override;
    std::optional<Vector2> PivotScreenPoint(int index) override;
    Vector2 ScreenSize() override;
    float FrameTime() override;
    std::string Press(const std::string& name) override;
    std::string Relaunch() override;
    std::string Screenshot(const std::string& path) override;
    std::string ContentError() override { return game_.contentError(); }

private:
    GameHost& game_;
};

}  // namespace spool::sim
