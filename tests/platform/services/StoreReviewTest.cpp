// The store review service: the request and the launch complete on a later frame with an error
// indication; information from a successful request serves one launch.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "platform/services/ReviewManager.h"
#include "platform/services/StoreReview.h"

namespace spool {
namespace {

using testing::ServiceTest;

TEST_F(ServiceTest, ARequestCompletesOnALaterFrameWithTheInformationForALaunch) {
    // With two frames the test can see the request still open after the first step and done after
    // the second.
    StoreReview::SetCompletionFrames(2);
    ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    EXPECT_EQ(StoreReview::reviewRequests(), 1);
    Frames(1);
    EXPECT_FALSE(request->isDone());
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ReviewError::None);
    ASSERT_TRUE(request->result().has_value());

    // Drops what the request may have logged, so the single line counted below belongs to the
    // launch.
    Log::ClearCaptured();
    auto launch = manager.LaunchReviewFlow(*request->result());
    // A launch is never finished at the moment it is asked for; it takes the same two frames as
    // the request.
    EXPECT_FALSE(launch->isDone());
    Frames(2);
    ASSERT_TRUE(launch->isDone());
    EXPECT_EQ(launch->error(), ReviewError::None);
    EXPECT_EQ(StoreReview::reviewLaunches(), 1);
    ASSERT_EQ(Log::Captured().size(), 1u) << "the desktop launch only writes one line";
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Info);
}

TEST_F(ServiceTest, AFailedRequestGivesNoInformationAndNothingCanBeLaunched) {
    StoreReview::SetRequestError(ReviewError::Unavailable);
    ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    // The completion delay is not set here, and one frame is enough by default.
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ReviewError::Unavailable);
    EXPECT_FALSE(request->result().has_value());

    // A default ReviewInfo comes from no request, so the launch ends in InvalidInfo and is not
    // counted.
    auto launch = manager.LaunchReviewFlow(ReviewInfo{});
    Frames(1);
    EXPECT_EQ(launch->error(), ReviewError::InvalidInfo);
    EXPECT_EQ(StoreReview::reviewLaunches(), 0);
}

TEST_F(ServiceTest, InformationServesOneLaunchAndANewRequestGivesNewInformation) {
    ReviewManager manager;
    auto first = manager.RequestReviewFlow();
    Frames(1);
    manager.LaunchReviewFlow(*first->result());
    // Both launches are asked for in the same frame with the same information, and the second is
    // still refused.
    auto again = manager.LaunchReviewFlow(*first->result());
    Frames(1);
    EXPECT_EQ(again->error(), ReviewError::InvalidInfo);

    // The temporary manager is gone before the answer arrives, and another manager launches with
    // its result: requests and information belong to the shared service, not to one manager
    // object.
    auto second = ReviewManager().RequestReviewFlow();
    Frames(1);
    auto launch = manager.LaunchReviewFlow(*second->result());
    Frames(1);
    EXPECT_EQ(launch->error(), ReviewError::None);
    EXPECT_EQ(StoreReview::reviewRequests(), 2);
    // Three launches were asked for, but the refused one does not count.
    EXPECT_EQ(StoreReview::reviewLaunches(), 2);
    EXPECT_EQ(Services::StatusJson()["reviewRequests"], 2);
    EXPECT_EQ(Services::StatusJson()["reviewLaunches"], 2);
}

TEST_F(ServiceTest, ARequestOnItsWayDuringAResetFinishesAsFailedInsteadOfHanging) {
    auto request = ReviewManager().RequestReviewFlow();
    // The reset happens while the answer is still pending. The request must still complete, with
    // an error, because a caller polling isDone would otherwise wait forever; the request counter
    // is back at zero.
    Services::Reset();
    Frames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ReviewError::Unavailable);
    EXPECT_EQ(StoreReview::reviewRequests(), 0);
}

}  // namespace
}  // namespace spool
