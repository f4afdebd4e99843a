#pragma once
// Delivers the late answers of the outside services (an SDK reporting that it is ready, a store
// request finishing) on later frames, at the start of the frame they are due in.
#include <functional>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace spool {

/// Callbacks due on a later frame. Add the global pump to the runtime once
/// (`runtime.AddSystem(&AsyncPump::Global())`); without it no late answer ever arrives.
class AsyncPump : public EngineSystem {
public:
    /// The program's pump.
    static AsyncPump& Global();

    /// Runs `callback` in the input phase of the frame `framesLater` (at least 1) frames after the
    /// current one; before the first frame, "current" is frame 0.
    void Post(int framesLater, std::function<void()> callback);
    /// Number of callbacks still waiting.
    std::size_t pending() const { return pending_.size(); }
    /// Drops every waiting callback.
    void Clear() { pending_.clear(); }

    void OnInput(Runtime& runtime) override;

private:
    struct Pending {
        int dueFrame;
        std::function<void()> callback;
    };
    std::vector<Pending> pending_;
};

}  // namespace spool
