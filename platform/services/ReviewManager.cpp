#include "platform/services/ReviewManager.h"

#include "platform/log/Log.h"
#include "platform/services/AsyncPump.h"
#include "platform/services/StoreReview.h"

namespace spool {

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
    StoreReview::CountRequest();
    auto operation = std::make_shared<ReviewOperation>();
    const ReviewError error = StoreReview::requestError();
    const int generation = StoreReview::generation();
    AsyncPump::Global().Post(StoreReview::completionFrames(), [operation, error, generation] {
        // Reset while on its way: finish as failed, so that no waiter waits for ever.
        if (generation != StoreReview::generation())
            return operation->Finish(ReviewError::Unavailable, std::nullopt);
        if (error != ReviewError::None)
            operation->Finish(error, std::nullopt);
        else
            operation->Finish(ReviewError::None, StoreReview::IssueInfo());
    });
    return operation;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    auto operation = std::make_shared<ReviewOperation>();
    const bool valid = StoreReview::ConsumeInfo(info);
    // The desktop has no store: the prompt is only noted, never put in front of the player.
    if (valid) Log::Info("Store review: the review prompt would be shown now");
    const int generation = StoreReview::generation();
    AsyncPump::Global().Post(StoreReview::completionFrames(), [operation, valid, generation] {
        if (generation != StoreReview::generation())
            return operation->Finish(ReviewError::Unavailable, std::nullopt);
        operation->Finish(valid ? ReviewError::None : ReviewError::InvalidInfo, std::nullopt);
    });
    return operation;
}

}  // namespace spool
