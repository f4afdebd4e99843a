/*
 * Drives Animator and AnimationClip by hand with chosen time steps and once through the frame
 * loop. The tests set up states and transitions, advance the time, and compare the current state
 * and the animated values with results worked out from linear motion between two keys.
 * AnimatorTest shares one small state graph, while the clip and frame loop tests build their own
 * objects on UiTest.
 */
#include "UiTestSupport.h"

#include "platform/log/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

using namespace spool;
using namespace spool::testing;

namespace {

// Builds a clip with one track that runs from `from` at time 0 to `to` at `length`. An empty path
// means the object itself; otherwise it names a child.
std::shared_ptr<AnimationClip> Clip(AnimatedProperty property, const char* path, Vector4 from, Vector4 to,
                                    float length, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->tracks.push_back({path, property, {{0, from}, {length, to}}});
    clip->loop = loop;
    return clip;
}

struct AnimatorTest : UiTest {
    RectTransform* counter = Element("Moves", {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 50});
    Animator* animator = counter->gameObject()->AddComponent<Animator>();

    AnimatorTest() {
        animator->states = {
            {"Idle", nullptr},
            {"Fly", Clip(AnimatedProperty::AnchoredPosition, "", {0, 0, 0, 0}, {0, 300, 0, 0}, 1)},
            {"Back", nullptr},
        };
        // Fly leaves on a trigger, Back follows without a condition once the clip has ended, and
        // the empty source name lets Reset lead to Idle from other states.
        animator->transitions = {
            {"Idle", "Fly", {{"Fly", AnimatorCondition::Mode::Trigger}}},
            {"Fly", "Back", {}, true},
            {"", "Idle", {{"Reset", AnimatorCondition::Mode::If}}},
        };
    }
};

}  // namespace

TEST_F(AnimatorTest, ATriggerStartsItsClipOnceAndIsUsedUp) {
    // Enters Idle, the first state listed, without using up time.
    animator->Advance(0);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Fly");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentState(), "Fly");
    EXPECT_FALSE(animator->IsTriggerSet("Fly"));
    // The step that entered Fly left its time at 0, so this one reaches 0.5 of 1 second: 300 * 0.5
    // = 150.
    animator->Advance(0.5f);
    EXPECT_NEAR(counter->anchoredPosition.y, 150, 1e-3);
    animator->Advance(0.5f);  // the clip has played out: the exit transition follows
    EXPECT_EQ(animator->currentState(), "Back");
    EXPECT_NEAR(counter->anchoredPosition.y, 300, 1e-3);  // the pose stays where the clip left it
}

TEST_F(AnimatorTest, BoolsSwitchFromAnyStateAndUnknownParametersReadFalse) {
    EXPECT_FALSE(animator->GetBool("Second"));
    // Back has no transition of its own, so only the one with the empty source can lead to Idle.
    animator->Play("Back");
    animator->SetBool("Reset", true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentState(), "Idle");  // no loop into the state it is already in
    EXPECT_TRUE(animator->GetBool("Reset"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndAnUnknownNameOnlyWarns) {
    Log::SetCaptureEnabled(true);
    Log::ClearCaptured();
    animator->Play("Fly");
    EXPECT_EQ(animator->currentState(), "Fly");
    EXPECT_EQ(animator->stateTime(), 0.0f);
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentState(), "Fly");
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_NE(Log::Captured().back().text.find("Nowhere"), std::string::npos);
    // The log is shared by the process, so capturing is switched off again for later tests.
    Log::SetCaptureEnabled(false);
}

TEST_F(UiTest, ClipsAnimateChildrenColoursAndScaleAndLoopingClipsWrap) {
    RectTransform* hand = Element("Hand", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    RectTransform* finger = Element("Finger", {0, 0}, {0, 0}, {0, 0}, {10, 10}, hand->transform());
    auto* image = finger->gameObject()->AddComponent<Image>();
    auto clip = Clip(AnimatedProperty::Color, "Finger", {1, 1, 1, 0}, {1, 1, 1, 1}, 2, true);
    clip->tracks.push_back({"", AnimatedProperty::LocalScale, {{0, {1, 1, 1, 0}}, {2, {2, 2, 1, 0}}}});
    // No child has this name; the track must be passed over while the others still apply.
    clip->tracks.push_back({"Missing", AnimatedProperty::LocalScale, {{0, {5, 5, 5, 0}}}});
    // A quarter of the 2 seconds: alpha is 0.25 and scale 1 + 0.25 = 1.25.
    clip->Apply(*hand->gameObject(), 0.5f);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-4);
    EXPECT_NEAR(hand->transform()->localScale().x, 1.25f, 1e-4);
    clip->Apply(*hand->gameObject(), 2.5f);  // wraps to 0.5
    EXPECT_NEAR(image->color.a, 0.25f, 1e-4);
}

TEST_F(UiTest, AnAnimatorPlaysInTheFrameLoopWithFrameTime) {
    RectTransform* r = Element("Pulse", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    auto* animator = r->gameObject()->AddComponent<Animator>();
    animator->states = {{"Grow", Clip(AnimatedProperty::SizeDelta, "", {0, 0, 0, 0}, {60, 60, 0, 0}, 1)}};
    // One frame enters the state and 30 frames of 1/60 second add up to 0.5, so the size is 60 *
    // 0.5 = 30.
    for (int i = 0; i < 31; ++i) rt.Step(1.0f / 60);
    EXPECT_NEAR(r->sizeDelta.x, 30, 1e-2);  // the first frame enters the state at time 0
}
