#pragma once
// Joins a touch source to the frame loop.
#include "platform/core/EngineSystem.h"
#include "platform/input/TouchTracker.h"

namespace spool {

class TouchSource;

/// At the start of every frame samples the source (not owned) and publishes the first touch
/// through Input. Without a source there are no touches. Add it with Runtime::AddSystem.
class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(TouchSource* source = nullptr) : source_(source) {}
    /// Switches sources; a finger held on the old one is forgotten.
    void SetSource(TouchSource* source);
    TouchSource* source() const { return source_; }

    void OnInput(Runtime& runtime) override;

private:
    TouchSource* source_;
    TouchTracker tracker_;
};

}  // namespace spool
