#pragma once
// The scenario runner's view of a headless game run.
#include "app/host/GameHost.h"
#include "app/sim/SimHost.h"

namespace spool {
class Button;
}

namespace spool::sim {

class HeadlessSimHost final : public SimHost {
public:
    explicit HeadlessSimHost(GameHost& game) : game_(game) {}
    void Step(const std::optional<TouchEvent>& touch) override;
    nlohmann::json Dump() override;
    nlohmann::json DumpSections(std::span<const std::string_view> names) override;
    nlohmann::json DumpSettleState() override;
    std::optional<Vector2> PivotScreenPoint(int index) override;
    std::optional<Vector2> ObjectScreenPoint(const std::string& path) override;
    bool ClickButton(const std::string& path) override;
    Vector2 ScreenSize() override;
    float FrameTime() override;
    std::string Press(const std::string& name) override;
    std::string PressRefusal(const std::string& name) override;
    std::string Relaunch() override;
    std::string Screenshot(const std::string& path) override;
    std::string ContentError() override { return game_.contentError(); }

private:
    /// The first button bound to `name` that a player could press now, else nullptr with
    /// `refusal` saying why the last one found could not be pressed.
    Button* PressableButton(const std::string& name, std::string& refusal);
    GameHost& game_;
};

}  // namespace spool::sim
