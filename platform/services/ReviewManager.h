#pragma once
// The store's in-app review service: request the review flow, then launch it.
#include <memory>

#include "platform/services/ReviewOperation.h"

namespace spool {

/// Requests and launches the in-app review. Both complete asynchronously on a later frame. On
/// the desktop, a launch shows nothing and writes one log line.
class ReviewManager {
public:
    /// Asks the store for the review flow; on success the operation's result is the information
    /// a launch needs.
    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    /// Launches the review flow with information from a successful request; each piece of
    /// information serves one launch (a second fails with InvalidInfo).
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);
};

}  // namespace spool
