#include "app/sim/HeadlessSimHost.h"

#include "app/host/StateDump.h"
#include "platform/input/ScriptedTouchSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/Runtime.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Controls.h"
#include "platform/ui/Button.h"

namespace spool::sim {

void HeadlessSimHost::Step(const std::optional<TouchEvent>& touch) {
    if (touch) {
        static const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                            TouchPhase::Ended, TouchPhase::Canceled};
        game_.touches().Force(phases[static_cast<int>(touch->phase)], touch->position);
    }
    game_.Step();
}

nlohmann::json HeadlessSimHost::Dump() { return DumpState(game_); }

nlohmann::json HeadlessSimHost::DumpSections(std::span<const std::string_view> names) {
    return spool::DumpSections(game_, names);
}

nlohmann::json HeadlessSimHost::DumpSettleState() { return spool::DumpSettleState(); }

std::optional<Vector2> HeadlessSimHost::PivotScreenPoint(int index) {
    static constexpr std::string_view kPivots[] = {"pivots"};
    nlohmann::json dump = DumpSections(kPivots);
    const auto& pivots = dump["pivots"];
    if (index < 0 || index >= static_cast<int>(pivots.size())) return std::nullopt;
    const auto& screen = pivots[index]["screen"];
    return Vector2(screen[0].get<float>(), screen[1].get<float>());
}

Vector2 HeadlessSimHost::ScreenSize() {
    return {float(game_.options().width), float(game_.options().height)};
}

float HeadlessSimHost::FrameTime() { return game_.options().frameTime; }

std::string HeadlessSimHost::Press(const std::string& name) {
    // A control bound to a button is pressed as that button would: with the button's argument.
    Runtime* rt = game_.runtime();
    if (rt)
        for (Button* button : rt->FindObjectsOfType<Button>(true))
            for (const ControlBinding& binding : button->onClick.bindings) {
                Component* target = binding.target.get();
                if (target && std::string(ComponentTypes::NameOf(*target)) + "." + binding.operation == name) {
                    binding.Invoke();
                    return "";
                }
            }
    return Controls::InvokeByName(name);
}

std::string HeadlessSimHost::Relaunch() { return game_.Relaunch(); }

std::string HeadlessSimHost::Screenshot(const std::string& path) {
    if (!game_.gpu()) return "screenshot needs a renderer: run spool sim with --shots DIR (or --gpu)";
    std::string error;
    game_.render().CaptureFrame(path, error);
    return error;
}

}  // namespace spool::sim
