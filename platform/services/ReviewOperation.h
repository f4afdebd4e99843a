#pragma once
// An asynchronous request of the store review service: done on a later frame, with an error
// indication and, for a request of the review flow, the review information.
#include <optional>

namespace spool {

/// Why a review operation failed.
enum class ReviewError { None, Unavailable, InvalidInfo };

/// What a successful request of the review flow returns; good for one launch.
struct ReviewInfo {
    int id = 0;  ///< 0: no information
};

/// A review request or launch in progress. Poll isDone() once per frame.
class ReviewOperation {
public:
    bool isDone() const { return done_; }
    /// The error it finished with (None while not done, or when it succeeded).
    ReviewError error() const { return error_; }
    /// The review information of a successful request of the review flow.
    const std::optional<ReviewInfo>& result() const { return result_; }

    /// Finishes the operation (called by the service).
    void Finish(ReviewError error, std::optional<ReviewInfo> result) {
        done_ = true;
        error_ = error;
        result_ = result;
    }

private:
    bool done_ = false;
    ReviewError error_ = ReviewError::None;
    std::optional<ReviewInfo> result_;
};

}  // namespace spool
