#pragma once
// The record of what was asked of the store review service, and its behaviour on this machine.
#include "platform/services/ReviewOperation.h"

namespace spool {

/// Counts of review requests and launches, and the settings the review managers follow.
class StoreReview {
public:
    /// Requests of the review flow so far.
    static int reviewRequests();
    /// Launches that reached the store (with valid information) so far.
    static int reviewLaunches();
    /// The error later requests finish with (None: they succeed; the default).
    static void SetRequestError(ReviewError error);
    static ReviewError requestError();
    /// Frames a request or launch takes (at least 1; 1 by default).
    static int completionFrames();
    static void SetCompletionFrames(int frames);
    /// Forgets counts, settings and handed-out information (tests, relaunch).
    static void Reset();

    // Used by ReviewManager.
    static void CountRequest();
    /// A fresh piece of review information.
    static ReviewInfo IssueInfo();
    /// Takes `info` for a launch: true once per issued piece, counting the launch.
    static bool ConsumeInfo(const ReviewInfo& info);
    /// Bumped by Reset; operations still on their way from before it finish as Unavailable.
    static int generation();
};

}  // namespace spool
