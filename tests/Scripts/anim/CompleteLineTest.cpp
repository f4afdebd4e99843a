// A flat strip's completion: the request and its queue, the peel-off, the flight to the reel,
// the winding and the reel's tail.
#include <gtest/gtest.h>

#include <algorithm>

#include "mesh-deformation/DeformableSystem.h"
#include "platform/services/Haptics.h"
#include "tests/Scripts/anim/CompletionTestScene.h"

namespace spool::completiontest {
namespace {

int EndOfFlightLines() {
    int n = 0;
    for (const LogEntry& e : Log::Captured())
        if (e.text == "<color=red>End of lc</color>") ++n;
    return n;
}

void ExpectParked(const Strip& s) {
    EXPECT_FALSE(s.line->gameObject()->activeSelf());
    const Vector3 at = s.line->transform()->position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_NEAR(at.z, 20, 1e-4f);
}

float TailScale(Reel* reel) {
    return reel->Tail->transform()->localScale().x;
}

TEST_F(CompletionTest, ThreeStripsCompletingTogetherWindOneAfterAnotherWithOverlap) {
    BootFlatLevel();
    ASSERT_EQ(strips.size(), 3u);
    for (const Strip& s : strips) RequestCompletion(s);
    EXPECT_TRUE(strips[0].line->peeled);
    EXPECT_TRUE(Anim::isCompleting);
    EXPECT_TRUE(Anim::isCompletingQueue);
    EXPECT_FALSE(strips[1].line->peeled);
    EXPECT_FALSE(strips[2].line->peeled);

    // The other two wait for the peel-off, then find the stage owned and queue in request order.
    ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    Frames(1);
    ASSERT_EQ(queue().size(), 2u);
    EXPECT_EQ(queue()[0]->line.get(), strips[1].line);
    EXPECT_EQ(queue()[1]->line.get(), strips[2].line);

    // Each arrival takes up the next; its peel-off runs while the previous strip winds.
    for (int k = 1; k < 3; ++k) {
        ASSERT_TRUE(StepUntil([&] { return strips[k].line->peeled; })) << k;
        EXPECT_EQ(EndOfFlightLines(), k);
        EXPECT_FALSE(Wound(strips[k - 1])) << "strip " << k - 1 << " should still be winding";
        EXPECT_EQ(Anim::instance->LinesToComplete, 2);
        EXPECT_EQ(DestroyedLines(), k - 1);
    }
    EXPECT_TRUE(queue().empty());

    // The burst flag holds until the third strip has wound, and every strip is counted once.
    for (int frame = 0; !Wound(strips[2]); ++frame) {
        ASSERT_TRUE(Anim::isCompletingQueue);
        ASSERT_LT(frame, 600);
        Frames(1);
    }
    EXPECT_FALSE(Anim::isCompletingQueue);
    EXPECT_EQ(Anim::instance->LinesToComplete, 0);
    EXPECT_EQ(DestroyedLines(), 3);
    for (const Strip& s : strips) ExpectParked(s);
    Frames(60);
    EXPECT_EQ(DestroyedLines(), 3);
}

TEST_F(CompletionTest, TheStripTurnsUprightTheNearerWayAndEndsParked) {
    struct Case {
        float startZ;
        bool reverse;
        float endZ;
    };
    for (const Case c : {Case{0, true, 90}, Case{180, false, 270}}) {
        strips.clear();
        BootFlatLevel();
        const Strip& s = strips[0];
        s.line->transform()->SetEulerAngles(Vector3(0, 0, c.startZ));
        RequestCompletion(s);
        ASSERT_TRUE(StepUntil([&] { return !Anim::isCompleting; })) << c.startZ;
        EXPECT_EQ(s.line->reverseAngle, c.reverse) << c.startZ;
        EXPECT_NEAR(s.line->transform()->eulerAngles().z, c.endZ, 1e-3f) << c.startZ;
        ASSERT_TRUE(StepUntil([&] { return Wound(s); })) << c.startZ;
        ExpectParked(s);
        EXPECT_EQ(DestroyedLines(), 1);
    }
}

TEST_F(CompletionTest, EachWoundStripLeavesTheBodyAtItsShareOfTheTargetScale) {
    for (const float target : {1.0f, 1.5f}) {
        strips.clear();
        BootFlatLevel();
        reel()->reelTargetScale = target;
        Transform* body = reel()->myReel->transform();
        const float before[] = {0.7f, 0.05f, 2.0f};  // whatever the body held before
        for (int k = 1; k <= 3; ++k) {
            const Strip& s = strips[size_t(k - 1)];
            body->SetLocalScale(Vector3(before[k - 1], before[k - 1], 0.3f));
            RequestCompletion(s);
            ASSERT_TRUE(StepUntil([&] { return Wound(s); })) << target << " strip " << k;
            const float expected = (target - 0.1f) * float(k) / 3 + 0.1f;
            EXPECT_NEAR(body->localScale().x, expected, 1e-5f) << target << " strip " << k;
            EXPECT_NEAR(body->localScale().y, expected, 1e-5f);
            EXPECT_FLOAT_EQ(body->localScale().z, 1);
            EXPECT_NEAR(reel()->fakeWinding->localScale().x, expected + 0.01f, 1e-5f);
            // The shell shows the strip's colour at once, the body once the shell turned half round.
            const Color colour = LineCreator::instance->materials[size_t(s.line->MyColor)].Face->color;
            EXPECT_EQ(reel()->FakeWindingMesh->sharedMaterials()[0]->color, colour);
            EXPECT_EQ(reel()->ReelMesh->sharedMaterials()[0]->color, colour);
            EXPECT_EQ(reel()->woundAmount, k);
        }
        EXPECT_NEAR(body->localScale().x, target, 1e-5f);
    }
}

TEST_F(CompletionTest, AQueuedStripFoldedAgainDropsItsEntryAndTheOthersKeepTheirPlaces) {
    spec.strips = 4;
    BootFlatLevel();
    for (const Strip& s : strips) RequestCompletion(s);
    ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    Frames(1);
    ASSERT_EQ(queue().size(), 3u);
    strips[1].hinge->Folded = true;  // folded back while it waits

    ASSERT_TRUE(StepUntil([] { return !Anim::isCompleting; }));
    EXPECT_FALSE(strips[1].line->peeled);
    EXPECT_FALSE(InQueue(strips[1]));
    ASSERT_EQ(queue().size(), 2u);
    EXPECT_EQ(queue()[0]->line.get(), strips[2].line);
    EXPECT_EQ(queue()[1]->line.get(), strips[3].line);

    // Unfolded again, it completes at once, and its arrival takes up the next one in line.
    ASSERT_TRUE(StepUntil([&] { return Wound(strips[0]); }));
    strips[1].hinge->Folded = false;
    RequestCompletion(strips[1]);
    EXPECT_TRUE(strips[1].line->peeled);
    ASSERT_TRUE(StepUntil([&] { return strips[2].line->peeled; }));
    EXPECT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0]->line.get(), strips[3].line);
}

TEST_F(CompletionTest, AStripRequestedTwiceWhileTheStageIsBusyIsQueuedOnce) {
    BootFlatLevel();
    RequestCompletion(strips[0]);
    ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    RequestCompletion(strips[1]);
    const std::shared_ptr<CompleteData> entry = strips[1].line->thisData;
    RequestCompletion(strips[1]);
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0], strips[1].line->thisData);
    EXPECT_EQ(entry, strips[1].line->thisData);
    EXPECT_EQ(entry->reel.get(), reel());
}

TEST_F(CompletionTest, ARequestDuringAFoldWaitsForItsReleaseAndTestsTheStripAgain) {
    struct Case {
        bool foldedMeanwhile;
        bool completes;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        strips.clear();
        BootFlatLevel();
        const Strip& s = strips[0];
        Anim::isFolding = true;  // a fold of another hinge is running
        Anim::isAnimated = true;
        RequestCompletion(s);
        Frames(5);
        EXPECT_FALSE(s.line->peeled);
        EXPECT_TRUE(Anim::isAnimated);
        EXPECT_TRUE(queue().empty());
        s.hinge->Folded = c.foldedMeanwhile;
        Anim::isFolding = false;  // the fold's release point
        Anim::isAnimated = false;
        Frames(1);
        EXPECT_EQ(s.line->peeled, c.completes) << c.foldedMeanwhile;
        EXPECT_EQ(Anim::isCompleting, c.completes) << c.foldedMeanwhile;
        EXPECT_TRUE(queue().empty()) << c.foldedMeanwhile;
    }
}

TEST_F(CompletionTest, APeeledOrSwitchedOffStripIsNeverCompleted) {
    enum class Kind { Peeled, SwitchedOff, PeeledSequence };
    for (const Kind kind : {Kind::Peeled, Kind::SwitchedOff, Kind::PeeledSequence}) {
        strips.clear();
        BootFlatLevel();
        const Strip& s = strips[0];
        const Vector3 at = s.line->transform()->position();
        if (kind == Kind::SwitchedOff)
            s.line->gameObject()->SetActive(false);
        else
            s.line->peeled = true;
        if (kind == Kind::PeeledSequence)
            s.line->StartCoroutine(Anim::CompleteLine(s.line, reel()));
        else
            RequestCompletion(s);
        Frames(120);
        EXPECT_FALSE(Anim::isCompleting) << int(kind);
        EXPECT_FALSE(Anim::isCompletingQueue) << int(kind);
        EXPECT_EQ(Anim::instance->LinesToComplete, 0) << int(kind);
        EXPECT_TRUE(queue().empty()) << int(kind);
        EXPECT_EQ(DestroyedLines(), 0) << int(kind);
        EXPECT_EQ(s.line->transform()->position(), at) << int(kind);
    }
}

TEST_F(CompletionTest, AStripSwitchedOffOnItsWayToTheReelLeavesTheStageFreeForTheNext) {
    BootFlatLevel();
    RequestCompletion(strips[0]);
    ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));  // peeled, now pausing or flying
    Frames(20);
    ASSERT_TRUE(Anim::isCompleting);
    strips[0].line->transform()->parent()->gameObject()->SetActive(false);  // its inner level hidden
    ASSERT_TRUE(StepUntil([] { return !Anim::isCompleting && !Anim::isCompletingQueue; }));
    EXPECT_EQ(Anim::instance->LinesToComplete, 0);

    strips[0].line->transform()->parent()->gameObject()->SetActive(true);
    RequestCompletion(strips[1]);
    EXPECT_TRUE(strips[1].line->peeled) << "the stage stayed locked";
    ASSERT_TRUE(StepUntil([&] { return Wound(strips[1]); }));
}

TEST_F(CompletionTest, ASecondRequestForAStripThatBeganMeanwhileNeverQueuesItAgain) {
    BootFlatLevel();
    Anim::isFolding = true;  // both requests for strip 0 wait for the same running fold
    Anim::isAnimated = true;
    RequestCompletion(strips[0]);
    RequestCompletion(strips[0]);
    Frames(2);
    Anim::isFolding = false;
    Anim::isAnimated = false;
    Frames(1);
    ASSERT_TRUE(strips[0].line->peeled);
    RequestCompletion(strips[1]);  // waits for the peel-off, then queues behind the stage
    ASSERT_TRUE(StepUntil([] { return !Anim::isFolding; }));
    Frames(1);
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0]->line.get(), strips[1].line);
    ASSERT_TRUE(StepUntil([&] { return Wound(strips[1]); })) << "the queued strip lost its turn";
    EXPECT_EQ(DestroyedLines(), 2);
}

TEST_F(CompletionTest, WithOneStripTheTailHidesAtTheStartAndShowsAfterTheWinding) {
    spec.strips = 1;
    spec.innerLevels = {2};  // the level goes on, so the camera does not leave for the picture
    BootFlatLevel();
    ASSERT_FLOAT_EQ(TailScale(reel()), 1);
    RequestCompletion(strips[0]);
    Frames(12);
    EXPECT_FLOAT_EQ(TailScale(reel()), 0);
    ASSERT_TRUE(StepUntil([&] { return Wound(strips[0]); }));
    EXPECT_FLOAT_EQ(TailScale(reel()), 0);
    Frames(30);
    EXPECT_FLOAT_EQ(TailScale(reel()), 1);
    EXPECT_FLOAT_EQ(reel()->Tail->transform()->localScale().z, 1);
}

TEST_F(CompletionTest, ThePeelOffSlidesItsCurveAlongTheStripAndLetsOnlyThatCurveLift) {
    BootFlatLevel();
    const Strip& s = strips[0];
    auto* tower = GameObject::Create("TowerCurve")->AddComponent<CurveDisplaceDeformer>();
    for (Deformable* part : s.parts) part->AddDeformer(tower, true);
    auto towerActive = [&] {
        for (const DeformerElement& e : s.parts[0]->deformerElements)
            if (e.component.get() == tower) return e.active;
        return false;
    };
    const Vector3 start = s.line->peelOffCurve->localPosition();
    const size_t pulses = Haptics::pulses().size();

    Anim::instance->StartCoroutine(Anim::PeelOff(s.line));
    EXPECT_TRUE(Anim::isFolding);
    EXPECT_TRUE(s.line->peeled);
    EXPECT_TRUE(s.peelOff->gameObject()->activeSelf());
    ASSERT_EQ(Haptics::pulses().size(), pulses + 1);
    EXPECT_EQ(Haptics::pulses().back().strength, HapticStrength::Heavy);
    // The puff goes to the middle of the span the parts cover: 0 to 5 along the strip.
    const Vector3 puff = Anim::instance->peelOffParticles->transform()->position();
    EXPECT_NEAR(puff.x, s.line->transform()->position().x + 2.5f, 1e-4f);
    EXPECT_EQ(Anim::instance->peelOffParticles->playCount(), 1);

    // Slid linearly by the strip's length, the curve's ramp and 2 over the peel-off duration;
    // the authored ramp (3) is stretched to 0.7 of the strip (3.5), so that the peeled end
    // rises while the far end still sticks.
    const float travel = 5 + 3.5f + 2;
    for (int frame = 1; frame <= 22; ++frame) {
        const float t = float(frame) / 24;
        EXPECT_NEAR(s.line->peelOffCurve->localPosition().x, start.x + travel * t, 1e-3f) << frame;
        EXPECT_EQ(towerActive(), t < 0.8f) << frame;
        EXPECT_TRUE(Anim::isFolding) << frame;
        // Fold marks go at the end of the first frame.
        EXPECT_FALSE(s.bend->GetComponent<MeshRenderer>()->enabled() && frame > 1) << frame;
        Frames(1);
    }
    Frames(3);
    EXPECT_FALSE(Anim::isFolding);
    EXPECT_NEAR(s.line->peelOffCurve->localPosition().x, start.x + travel, 0.5f);
    EXPECT_EQ(s.line->peelOffCurve->localPosition().y, start.y);
}

TEST_F(CompletionTest, TheFlightHangsTheNearestPartAtTheReelsHeight) {
    struct Case {
        const char* what;
        Vector3 tipAt;
        float tipScale;
        float stripY;
        float expectedY;
    };
    // From 0° the strip turns by 90° about its own position. The root (3 long) sits at that
    // pivot. Stacked on the root, the tip ties with it and the root's length counts; four units
    // along, the tip hangs nearer, and its length × its x scale counts. Whichever part is
    // nearest, nothing may stand above the reel's height: one unit behind the pivot the tip
    // is nearest, but the root's end would then stand 4 above it, so the strip comes down.
    const Case cases[] = {
        {"tie", Vector3(0, 0, -0.03f), 1, -4, -4 + 13 - 3},
        {"tip nearer", Vector3(4, 0, 0), 2, 0, 0 + 5 - 4},
        {"root above", Vector3(-1, 0, 0), 2, 12, 9 - 3},
    };
    for (const Case& c : cases) {
        strips.clear();
        BootFlatLevel();
        const Strip& s = strips[0];
        Transform* strip = s.line->transform();
        Transform* tip = s.parts[1]->transform();
        tip->SetLocalPosition(c.tipAt);
        tip->SetLocalScale(Vector3(c.tipScale, 1, 1));
        strip->SetPosition(Vector3(-4, c.stripY, 0));
        reel()->myReel->transform()->SetLocalScale(Vector3(0.6f, 0.6f, 1));

        RoutineHandle flight = Anim::instance->StartCoroutine(Anim::MoveToReel(s.line, reel()));
        ASSERT_TRUE(StepUntil([&] { return !flight.IsRunning(); }));
        EXPECT_TRUE(s.line->reverseAngle);
        EXPECT_NEAR(strip->position().y, c.expectedY, 1e-4f) << c.what;
        // It hangs from the roll's side, its peeled middle line (1.225 in front of it, where the
        // pooled twists rest) at the wound tape's middle depth.
        const Vector3 entry = reel()->WindEntry(0.6f);
        EXPECT_NEAR(strip->position().x, entry.x, 1e-5f) << c.what;
        EXPECT_NEAR(strip->position().z, entry.z + 1.225f, 1e-5f) << c.what;
        EXPECT_NEAR(strip->eulerAngles().z, 90, 1e-3f) << c.what;
        EXPECT_EQ(s.collider->gameObject()->tag, "TriggerCurveTower");
        TwistDeformer* twist = reel()->twists.back().get();  // the one just handed out
        EXPECT_FLOAT_EQ(twist->factor, 1);
        EXPECT_FLOAT_EQ(twist->endAngle, -90);
        for (Deformable* part : s.parts)
            EXPECT_TRUE(std::any_of(
                part->deformerElements.begin(), part->deformerElements.end(),
                [&](const DeformerElement& e) { return e.component.get() == twist && e.active; }));
    }
}

TEST_F(CompletionTest, TheStripTurnsOnEdgeWithoutSwingingSidewaysHoweverFullTheReelIs) {
    // The flight ends further out as the reel fills; the twist that turns the strip on edge goes
    // with it, so the strip's shape across the screen, seen from the line it hangs on, is the
    // same over an empty and a full reel (a challenge's reel grows to 1.5). The winding keeps it
    // so below the roll's side, where the tape has not yet gone round the roll.
    constexpr float kOnTheRoll = 1e9f;
    const auto flightShape = [&](float fullness, bool wind) {
        strips.clear();
        BootFlatLevel();
        const Strip& s = strips[0];
        for (Deformable* part : s.parts)
            part->cullingMode = CullingMode::AlwaysUpdate;  // no camera draws here
        reel()->myReel->transform()->SetLocalScale(Vector3(fullness, fullness, 1));
        RoutineHandle flight = Anim::instance->StartCoroutine(Anim::MoveToReel(s.line, reel()));
        EXPECT_TRUE(StepUntil([&] { return !flight.IsRunning(); }));
        if (wind) {
            RoutineHandle winding = Anim::instance->StartCoroutine(Anim::Wind(s.line, reel()));
            for (int i = 0; i < 12; ++i) Frames(1);  // half way up
            EXPECT_TRUE(winding.IsRunning());
        }
        DeformableSystem::UpdateAll();
        const Vector3 entry = reel()->WindEntry(reel()->myReel->transform()->localScale().x);
        std::vector<float> across;
        for (Deformable* part : s.parts)
            for (const Vector3& v : part->GetMesh()->vertices) {
                const Vector3 w = part->transform()->TransformPoint(v);
                across.push_back(w.y < entry.y - 0.05f ? w.x - entry.x : kOnTheRoll);
            }
        return across;
    };
    for (bool wind : {false, true}) {
        const std::vector<float> empty = flightShape(0.1f, wind);
        for (float fullness : {0.6f, 1.5f}) {
            const std::vector<float> full = flightShape(fullness, wind);
            ASSERT_EQ(full.size(), empty.size());
            for (size_t i = 0; i < full.size(); ++i) {
                if (full[i] == kOnTheRoll || empty[i] == kOnTheRoll) continue;
                EXPECT_NEAR(full[i], empty[i], 0.02f)
                    << "vertex " << i << ", reel " << fullness << ", wind " << wind;
            }
        }
    }
}

TEST_F(CompletionTest, TheReelSlidesToItsTargetHeightAndStopsThere) {
    BootFlatLevel();
    Transform* reelTransform = reel()->transform();
    const Vector3 start = reelTransform->position();
    RoutineHandle slide = Anim::instance->StartCoroutine(Anim::ShiftReel(reelTransform, 20, 0.5f));
    Frames(15);
    const Vector3 half = reelTransform->position();
    EXPECT_GT(half.y, start.y);
    EXPECT_LT(half.y, 20);
    ASSERT_TRUE(StepUntil([&] { return !slide.IsRunning(); }));
    EXPECT_EQ(reelTransform->position(), Vector3(start.x, 20, start.z));
}

}  // namespace
}  // namespace spool::completiontest
