/*
 * Passes SimHost calls straight to the wrapped host, so a wrapper can change one of them and leave
 * the rest alone.
 */
#pragma once
// A SimHost that hands every call to another one; wrappers override only what they add.
#include "app/sim/SimHost.h"

namespace spool::sim {

// Only calls made through the wrapper reach its overrides. HeadlessSimHost::ClickButton steps the
// game itself, for example, so an overridden Step does not see that frame.
class ForwardingSimHost : public SimHost {
public:
    explicit ForwardingSimHost(SimHost& inner) : inner_(inner) {}
    void Step(const std::optional<TouchEvent>& t) override { inner_.Step(t); }
    nlohmann::json Dump() override { return inner_.Dump(); }
    nlohmann::json DumpSections(std::span<const std::string_view> names) override {
        return inner_.DumpSections(names);
    }
    nlohmann::json DumpSettleState() override { return inner_.DumpSettleState(); }
    std::optional<Vector2> PivotScreenPoint(int i) override { return inner_.PivotScreenPoint(i); }
    std::optional<Vector2> ObjectScreenPoint(const std::string& p) override { return inner_.ObjectScreenPoint(p); }
    bool ClickButton(const std::string& p) override { return inner_.ClickButton(p); }
    Vector2 ScreenSize() override { return inner_.ScreenSize(); }
    float FrameTime() override { return inner_.FrameTime(); }
    std::string Press(const std::string& n) override { return inner_.Press(n); }
    std::string PressRefusal(const std::string& n) override { return inner_.PressRefusal(n); }
    std::string Relaunch() override { return inner_.Relaunch(); }
    std::string Screenshot(const std::string& p) override { return inner_.Screenshot(p); }
    std::string ContentError() override { return inner_.ContentError(); }

private:
    // Held by reference and not owned: the wrapped host must outlive the wrapper.
    SimHost& inner_;
};

}  // namespace spool::sim
