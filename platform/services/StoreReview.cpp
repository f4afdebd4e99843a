/*
 * Plays the store's side of reviews: it counts requests and launches and hands out numbered
 * information that ConsumeInfo accepts once.
 */
#include "platform/services/StoreReview.h"

#include <algorithm>
#include <set>

namespace spool {
namespace {

struct StoreReviewState {
    int requests = 0;
    int launches = 0;
    ReviewError requestError = ReviewError::None;
    int completionFrames = 1;
    int nextInfoId = 1;
    std::set<int> unusedInfo;
};

StoreReviewState& State() {
    static StoreReviewState state;
    return state;
}

// Kept outside StoreReviewState because Reset replaces that whole object; an operation posted at
// generation 0 must find 1 afterwards to know it is stale.
int& Generation() {
    static int generation = 0;
    return generation;
}

}  // namespace

int StoreReview::reviewRequests() {
    return State().requests;
}

int StoreReview::reviewLaunches() {
    return State().launches;
}

void StoreReview::SetRequestError(ReviewError error) {
    State().requestError = error;
}

ReviewError StoreReview::requestError() {
    return State().requestError;
}

int StoreReview::completionFrames() {
    return State().completionFrames;
}

void StoreReview::SetCompletionFrames(int frames) {
    State().completionFrames = std::max(1, frames);
}

void StoreReview::Reset() {
    State() = StoreReviewState{};
    ++Generation();
}

void StoreReview::CountRequest() {
    ++State().requests;
}

ReviewInfo StoreReview::IssueInfo() {
    const int id = State().nextInfoId++;
    State().unusedInfo.insert(id);
    return ReviewInfo{id};
}

bool StoreReview::ConsumeInfo(const ReviewInfo& info) {
    // Ids start at 1, so 0 is refused like an unknown or already used id, and a refused launch is
    // not counted.
    if (State().unusedInfo.erase(info.id) == 0) return false;
    ++State().launches;
    return true;
}

int StoreReview::generation() {
    return Generation();
}

}  // namespace spool
