/*
 * Holds one shared list of segments, which FrameCollector copies into the frame as the last step
 * of Collect.
 */
#include "platform/render/DebugLines.h"

namespace spool {
namespace {

struct DebugLineState {
    bool enabled = false;
    std::vector<DebugLine> lines;
};

DebugLineState& State() {
    static DebugLineState state;
    return state;
}

}  // namespace

void DebugLines::SetEnabled(bool on) {
    State().enabled = on;
    // Dropping queued lines keeps the list empty whenever the switch is off.
    if (!on) State().lines.clear();
}

bool DebugLines::enabled() {
    return State().enabled;
}

void DebugLines::AddLine(const Vector3& from, const Vector3& to, const Color& color) {
    if (State().enabled) State().lines.push_back({from, to, color});
}

const std::vector<DebugLine>& DebugLines::lines() {
    // This is the live list, so a later AddLine or Clear changes it under the caller.
    return State().lines;
}

void DebugLines::Clear() {
    State().lines.clear();
}

}  // namespace spool
