// Start-up of the outside services: attribution only after ad mediation is initialised, the
// review information requested and launched once, the kept routine runner.
#include "FlowTestScene.h"
#include "Scripts/AdMediationBootstrap.h"
#include "Scripts/AttributionBootstrap.h"
#include "Scripts/Coroutines.h"
#include "Scripts/ReviewPromptManager.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AsyncPump.h"
#include "platform/services/Attribution.h"
#include "platform/services/StoreReview.h"

namespace spool::flowtest {
namespace {

// These tests run the start-up components against the static service interfaces, with simulated
// frames in place of real waiting. The services and the asynchronous pump outlive a test, so each
// one starts by resetting the services and registering the pump with its own runtime. Stepping
// that runtime then moves pending requests along, and the tests compare state before and after a
// few frames.
class ServiceBootstrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services::Reset();
        AdMediation::Reset();
        Attribution::Reset();
        StoreReview::Reset();
        runtime.AddSystem(&AsyncPump::Global());
    }
    // The pump is global while the runtime ends with the test, so the registration is undone here.
    void TearDown() override { runtime.RemoveSystem(&AsyncPump::Global()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }
    Runtime runtime;
};

TEST_F(ServiceBootstrapTest, AttributionStartsOnlyOnceAdMediationReportsInitialised) {
    // Three frames leave a gap to observe: after one frame neither service is up, and after six
    // both must be.
    AdMediation::SetInitializationFrames(3);
    GameObject::Create("AdMediation")->AddComponent<AdMediationBootstrap>();
    auto* attribution = GameObject::Create("Attribution")->AddComponent<AttributionBootstrap>();
    attribution->environment = AttributionEnvironment::Sandbox;
    Frames(1);
    EXPECT_FALSE(AdMediation::IsInitialized());
    EXPECT_FALSE(Attribution::started());
    Frames(5);
    ASSERT_TRUE(AdMediation::IsInitialized());
    // The frame numbers and the configuration are dereferenced below, so the test has to stop here
    // if attribution did not start.
    ASSERT_TRUE(Attribution::started());
    EXPECT_GE(*Attribution::startedFrame(), *AdMediation::initializedFrame());
    const auto& config = *Attribution::config();
    EXPECT_EQ(config.environment(), AttributionEnvironment::Sandbox);
    EXPECT_EQ(config.logLevel(), AttributionLogLevel::Info);
    EXPECT_TRUE(config.allowSuppressLogLevel());
    EXPECT_TRUE(config.sendInBackground());
    EXPECT_TRUE(AdMediation::verboseLogging());
    EXPECT_FALSE(AdMediation::userId().empty());
}

TEST_F(ServiceBootstrapTest, AttributionStartsAtOnceWhenAdMediationIsAlreadyUp) {
    AdMediation::SetInitializationFrames(1);
    // Mediation is initialised directly and finishes before the attribution component exists, so
    // that component must check the current state and not only wait for a report.
    AdMediation::Initialize({});
    Frames(3);
    ASSERT_TRUE(AdMediation::IsInitialized());
    GameObject::Create("Attribution")->AddComponent<AttributionBootstrap>();
    Frames(1);
    EXPECT_TRUE(Attribution::started());
}

TEST_F(ServiceBootstrapTest, TheReviewIsLaunchedOnlyAfterASuccessfulRequest) {
    GameObject::Create("Review")->AddComponent<ReviewPromptManager>();
    // The review information is static and can be left over from another test, so it is cleared by
    // hand.
    ReviewPromptManager::_reviewInfo.reset();
    ReviewPromptManager::ShowReviewFlow();  // nothing requested yet
    Frames(3);
    EXPECT_EQ(StoreReview::reviewLaunches(), 0);

    ReviewPromptManager::LoadReview();
    Frames(3);
    EXPECT_EQ(StoreReview::reviewRequests(), 1);
    ASSERT_TRUE(ReviewPromptManager::_reviewInfo.has_value());
    ReviewPromptManager::ShowReviewFlow();
    Frames(3);
    EXPECT_EQ(StoreReview::reviewLaunches(), 1);
    // Launching uses the information up, so another launch needs a new request.
    EXPECT_FALSE(ReviewPromptManager::_reviewInfo.has_value());
}

TEST_F(ServiceBootstrapTest, AFailedReviewRequestLeavesNothingToLaunch) {
    GameObject::Create("Review")->AddComponent<ReviewPromptManager>();
    ReviewPromptManager::_reviewInfo.reset();
    // The error must be in place before the request is made. The failed request then stores
    // nothing, and the launch that follows does nothing.
    StoreReview::SetRequestError(ReviewError::Unavailable);
    ReviewPromptManager::LoadReview();
    Frames(3);
    EXPECT_FALSE(ReviewPromptManager::_reviewInfo.has_value());
    ReviewPromptManager::ShowReviewFlow();
    Frames(3);
    EXPECT_EQ(StoreReview::reviewLaunches(), 0);
}

TEST_F(ServiceBootstrapTest, TheRoutineRunnerIsMadeOnFirstUseAndKept) {
    Coroutines* runner = Coroutines::instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->name, "[Coroutine Manager]");
    EXPECT_EQ(Coroutines::instance(), runner);
    // The runner has to outlive a scene change, since callers get the same instance afterwards.
    runtime.LoadScene("Other");
    EXPECT_EQ(Coroutines::instance(), runner);
}

}  // namespace
}  // namespace spool::flowtest
