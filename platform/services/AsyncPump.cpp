#include "platform/services/AsyncPump.h"

#include <algorithm>
#include <iterator>

#include "platform/core/Runtime.h"

namespace spool {

AsyncPump& AsyncPump::Global() {
    static AsyncPump pump;
    return pump;
}

void AsyncPump::Post(int framesLater, std::function<void()> callback) {
    pending_.push_back({Time::frameCount() + std::max(1, framesLater), std::move(callback)});
}

void AsyncPump::OnInput(Runtime& runtime) {
    const int frame = runtime.time().frameCount;
    // Take the due callbacks out first: a callback may post more, which wait for a later frame.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [frame](const Pending& p) { return p.dueFrame > frame; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (Pending& p : due) p.callback();
}

}  // namespace spool
