// Ad mediation reports "initialised" a frame or more after its initialisation call, and the
// attribution service can be started from that event.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Attribution.h"

namespace spool {
namespace {

using testing::ServiceTest;

/// Starts attribution on its first frame if ad mediation is ready, else from its initialised event.
class AttributionStarter : public Component {
public:
    // Asks first and subscribes only if the answer is no, because the event fires once and a
    // handler added after it would wait in vain. The handler captures nothing, so it doesn't
    // depend on this component staying alive.
    void Start() override {
        if (AdMediation::IsInitialized()) return StartAttribution();
        AdMediation::AddInitializedHandler([] { StartAttribution(); });
    }
    // Static, so the event handler and the tests can call it without a component.
    static void StartAttribution() {
        // The token here is the text that the logging test searches for, so change both together.
        // The last argument decides whether the log level may be set to Suppress.
        AttributionConfig config("abcdef123456", AttributionEnvironment::Production, true);
        config.SetLogLevel(AttributionLogLevel::Info);
        config.SetSendInBackground(true);
        Attribution::Start(config);
    }
};

TEST_F(ServiceTest, InitialisationCompletesOnlyAfterTheGivenNumberOfFrames) {
    for (int delay : {1, 2, 5}) {
        SCOPED_TRACE(delay);
        // The pass before left mediation initialised, so without the reset the checks for "not
        // yet" would fail from the second pass on.
        Services::Reset();
        AdMediation::SetInitializationFrames(delay);
        const int calledAt = runtime.time().frameCount;
        int events = 0;
        AdMediation::AddInitializedHandler([&] { ++events; });
        AdMediation::Initialize();
        // Steps through all frames but the last: with a delay of 5, four frames must pass without
        // the event. With a delay of 1 the loop is skipped, and the check after it shows that
        // Initialize doesn't fire the event by itself.
        for (int frame = 1; frame < delay; ++frame) {
            Frames(1);
            EXPECT_FALSE(AdMediation::IsInitialized()) << "frame " << frame;
        }
        EXPECT_EQ(events, 0);
        Frames(1);
        EXPECT_TRUE(AdMediation::IsInitialized());
        EXPECT_EQ(events, 1);
        // The delay counts from the frame in which Initialize was called, so the test compares
        // with that frame and not with a fixed number.
        EXPECT_EQ(AdMediation::initializedFrame(), calledAt + delay);
        Frames(3);
        EXPECT_EQ(events, 1) << "the event fires once";
    }
}

TEST_F(ServiceTest, AttributionStartsInsideTheLateInitialisedEventAndNotBefore) {
    AdMediation::SetInitializationFrames(3);
    AdMediation::SetSdkKey(std::string(86, 'k'));
    AdMediation::SetUserId("0123456789abcdef0123456789abcdef");
    AdMediation::SetVerboseLogging(true);
    AdMediation::Initialize();  // at creation, before the first frame
    // Its Start runs in the first frame, while mediation still has frames to wait, so it takes the
    // path through the event handler.
    GameObject::Create("Attribution")->AddComponent<AttributionStarter>();

    Frames(2);
    EXPECT_FALSE(Attribution::started());
    Frames(1);
    ASSERT_TRUE(Attribution::started());
    // Equal frame numbers show that attribution began in the frame of the event, not one later.
    EXPECT_EQ(Attribution::startedFrame(), AdMediation::initializedFrame());
    EXPECT_EQ(Attribution::config()->environment(), AttributionEnvironment::Production);
    EXPECT_TRUE(Attribution::config()->sendInBackground());
    EXPECT_EQ(Services::StatusJson()["attributionStarted"], true);
    EXPECT_EQ(Services::StatusJson()["adMediationInitialized"], true);
}

TEST_F(ServiceTest, AttributionStartsAtOnceWhenAdMediationIsAlreadyInitialised) {
    AdMediation::SetInitializationFrames(1);
    AdMediation::Initialize();
    Frames(2);
    ASSERT_TRUE(AdMediation::IsInitialized());
    GameObject::Create("Attribution")->AddComponent<AttributionStarter>();
    Frames(1);
    // Two frames have run before the component exists, so its Start comes in the third. Mediation
    // is ready by then, and attribution starts in that same frame.
    EXPECT_EQ(Attribution::startedFrame(), 3);
}

TEST_F(ServiceTest, ASecondInitialisationOrStartIsIgnored) {
    AdMediation::SetInitializationFrames(1);
    int events = 0;
    AdMediation::AddInitializedHandler([&] { ++events; });
    AdMediation::Initialize();
    // Repeats the call while the first is still on its way; the call further down repeats it after
    // completion. Neither may bring a second event.
    AdMediation::Initialize();
    Frames(3);
    AdMediation::Initialize();
    Frames(3);
    EXPECT_EQ(events, 1);

    AttributionStarter::StartAttribution();
    const auto first = Attribution::startedFrame();
    // Lets the frame number move on, so that a second start, if it were accepted, would show as a
    // different started frame.
    Frames(1);
    AttributionStarter::StartAttribution();
    EXPECT_EQ(Attribution::startedFrame(), first);
}

TEST_F(ServiceTest, ARemovedHandlerHearsNothingAndAResetDropsAnInitialisationOnItsWay) {
    AdMediation::SetInitializationFrames(2);
    int removed = 0;
    const int id = AdMediation::AddInitializedHandler([&] { ++removed; });
    AdMediation::RemoveInitializedHandler(id);
    AdMediation::Initialize();
    Frames(2);
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(AdMediation::IsInitialized());

    Services::Reset();
    AdMediation::SetInitializationFrames(2);
    AdMediation::Initialize();
    // Comes while the initialisation is still pending. The four frames after it are more than the
    // two it needed, so an answer that outlived the reset would have arrived by the check.
    Services::Reset();
    Frames(4);
    EXPECT_FALSE(AdMediation::IsInitialized()) << "the answer to the initialisation before the reset";
}

TEST_F(ServiceTest, TheAttributionAppTokenIsNeverLogged) {
    AttributionStarter::StartAttribution();
    const std::string log = LogText();
    EXPECT_EQ(log.find("abcdef123456"), std::string::npos) << log;
    // Shows that starting did write to the log, so the check above can't pass merely because the
    // log is empty.
    EXPECT_NE(log.find("app token set"), std::string::npos) << log;
}

TEST(AttributionConfigTest, SuppressIsHonouredOnlyWhenAllowed) {
    AttributionConfig allowed("t", AttributionEnvironment::Sandbox, true);
    allowed.SetLogLevel(AttributionLogLevel::Suppress);
    EXPECT_EQ(allowed.logLevel(), AttributionLogLevel::Suppress);
    AttributionConfig refused("t", AttributionEnvironment::Sandbox, false);
    refused.SetLogLevel(AttributionLogLevel::Suppress);
    // A refused Suppress falls back to Assert instead of leaving the level as it was. Other levels
    // are unaffected, as the Verbose check shows.
    EXPECT_EQ(refused.logLevel(), AttributionLogLevel::Assert);
    refused.SetLogLevel(AttributionLogLevel::Verbose);
    EXPECT_EQ(refused.logLevel(), AttributionLogLevel::Verbose);
}

}  // namespace
}  // namespace spool
