// The fold animation on bare bends and hinges: its course, its release point, its end values,
// the bursts taking turns and the short feedback moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Scripts/Anim.h"
#include "Scripts/GameContent.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "Scripts/TouchController.h"
#include "mesh-deformation/BendDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/curves/CurveAsset.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace spool {
namespace {

// Drives fold, unfold and feedback routines frame by frame on creases built by hand, then checks
// angles, locks, counters and bursts after a chosen number of frames. The base fixture wires a
// coordinator, an input controller, a fold counter and an in-memory store into static state and
// clears it after each test. A fold lasts 0.2 s, which is 12 steps of this length, and its first
// step runs inside the starting call, so a wait of 13 frames is past its end. A derived fixture
// measures the feedback moves with curves and values from the content folder. The last test needs
// no fixture.
constexpr float kFrame = 1.0f / 60;

/// One folded crease: a bend with its axis, and the hinge below it.
struct Crease {
    BendDeformer* bend = nullptr;
    Transform* hinge = nullptr;
    // A started unfold clears this flag and stores the bend in `completed`; a refused one leaves
    // both as they were.
    bool folded = true;
    Ref<BendDeformer> completed;
};

class FoldAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderComponentTypes();
        RegisterGameComponents();
        GameStore::Install(&store);
        GameObject* coordinator = GameObject::Create("Anim");
        burst = GameObject::Create("Fold Burst", coordinator->transform())->AddComponent<ParticleSystem>();
        anim = coordinator->AddComponent<Anim>();
        // Set before the first step below: by the time a test body runs, foldParticles holds this
        // burst and a second one.
        anim->foldEffectParticles = burst;
        controller = GameObject::Create("Input")->AddComponent<TouchController>();
        GameObject* progression = GameObject::Create("Progression");
        // The object stays inactive, so the instance is set by hand here and reset by hand in
        // TearDown.
        progression->SetActive(false);
        progress = progression->AddComponent<LevelsController>();
        LevelsController::instance = progress;
        rt.Step(kFrame);
    }
    void TearDown() override {
        // The statics outlive the fixture, while the store is one of its members. They are cleared
        // here because TearDown runs before the members are destroyed; otherwise they would point
        // at dead objects, and a fold cut short could leave its lock to the next test.
        LevelsController::instance.Reset();
        Anim::ResetVar();
        GameStore::Install(nullptr);
    }

    // Axis and hinge are children of the bend, so `at` places the whole crease. The axis starts at
    // local x = 0, which lets a test read its shift straight from the local position.
    Crease MakeCrease(const Vector3& at) {
        Crease c;
        GameObject* bendObject = GameObject::Create("Bend");
        bendObject->transform()->SetPosition(at);
        c.bend = bendObject->AddComponent<BendDeformer>();
        c.bend->angle = 180;
        c.bend->top = 0.125f;
        c.bend->axis = GameObject::Create("Axis", bendObject->transform())->transform();
        c.hinge = GameObject::Create("Hinge", bendObject->transform())->transform();
        c.hinge->SetLocalEulerAngles({0, 0, 180});
        return c;
    }
    // The last three arguments are the hinge's target angle, the bend's target angle and the end
    // top. A top of -1 leaves the choice to the coordinator: 3 with changeTop on, the present
    // 0.125 with it off.
    RoutineHandle Unfold(Crease& c) { return Anim::Fold(c.folded, c.completed, c.hinge, c.bend, 0, 0, -1); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kFrame);
    }
    static float TurnBetween(const Quaternion& a, const Quaternion& b) { return math::Angle(a, b); }

    // Declared first, so it exists before the other members and is destroyed after them.
    Runtime rt;
    MemoryKeyValueStore store;
    Anim* anim = nullptr;
    ParticleSystem* burst = nullptr;
    TouchController* controller = nullptr;
    LevelsController* progress = nullptr;
};

// The hinge starts at 0, but the course does not: the target -90 is set first and read back as
// 270, and the move then runs from 270 to -90. That is 360 degrees in 12 steps, or 30 a step.
TEST_F(FoldAnimationTest, ANegativeTargetSnapsReadsBackAs270AndRunsFromThereToExactlyMinus90) {
    Crease c = MakeCrease({0, 0, 0});
    c.hinge->SetLocalEulerAngles({0, 0, 0});
    Anim::Fold(c.folded, c.completed, c.hinge, c.bend, -90, 180, 0.5f);
    EXPECT_TRUE(c.folded);
    const int frames = 12;  // 0.2 s, a linear course without a curve
    // The check comes before the frame because the Fold call has already made step 1, at 270 - 30
    // = 240 degrees. Step 12 is checked after eleven frames, and the twelfth gives the routine
    // time to finish.
    for (int step = 1; step <= frames; ++step) {
        const float t = float(step) / frames;
        EXPECT_LT(TurnBetween(c.hinge->localRotation(), math::Euler(0, 0, 270 - 360 * t)), 0.05f) << step;
        Frames(1);
    }
    // The course ran the long way round, through 90, and ends on the target pose.
    EXPECT_LT(TurnBetween(c.hinge->localRotation(), math::Euler(0, 0, -90)), 1e-3f);
    EXPECT_NEAR(c.hinge->localEulerAngles().z, 270, 1e-3f);
    EXPECT_EQ(c.bend->Angle(), 180);
    EXPECT_EQ(c.bend->Top(), 0.5f);
}

TEST_F(FoldAnimationTest, TheReleasePointLetsTheNextFoldStartWhileTheFirstBendFinishes) {
    Crease a = MakeCrease({0, 0, 0}), b = MakeCrease({5, 0, 0});
    const RoutineHandle first = Unfold(a);
    ASSERT_TRUE(first.IsRunning());
    EXPECT_EQ(Anim::coroutine, first);
    // A refusal returns an empty handle and must not touch the crease, or `b` would count as
    // unfolded while its bend still lies at 180.
    EXPECT_FALSE(Unfold(b));  // refused while the first one locks the stage
    EXPECT_TRUE(b.folded);
    EXPECT_FALSE(b.completed);

    while (Anim::isFolding) Frames(1);
    EXPECT_FALSE(Anim::isAnimated);
    EXPECT_FALSE(Anim::coroutine);
    // An angle above 0 proves that the lock went before the end, so the first routine still has
    // its bend to finish while the second one starts.
    EXPECT_GT(a.bend->Angle(), 0);
    const RoutineHandle second = Unfold(b);
    ASSERT_TRUE(second.IsRunning());
    EXPECT_FALSE(b.folded);
    EXPECT_EQ(b.completed.get(), b.bend);

    while (first.IsRunning()) Frames(1);
    EXPECT_EQ(a.bend->Angle(), 0);
    EXPECT_TRUE(Anim::isFolding);  // the first animation's end leaves the second's lock alone
    EXPECT_TRUE(Anim::isAnimated);
    EXPECT_EQ(Anim::coroutine, second);
}

TEST_F(FoldAnimationTest, AFoldLetsInputInByItsEndWhateverReleasePointItIsGiven) {
    Crease c = MakeCrease({0, 0, 0});
    controller->foldProcessEndTiming = 1.5f;  // past the end: a scene would be refused at load
    // A release point of 1.5 is never reached within the course, so the lock can only be lifted by
    // the end of the routine.
    const RoutineHandle fold = Unfold(c);
    while (fold.IsRunning()) Frames(1);
    EXPECT_FALSE(Anim::isFolding);
    EXPECT_FALSE(Anim::isAnimated);
    EXPECT_FALSE(Anim::coroutine);

    struct Case {
        float timing, delay, hint;
        const char* error;
    } cases[] = {
        {0.7f, 0.1f, 3, ""},
        {0, 0, 0, ""},
        {1, 0.1f, 3, ""},
        {1.5f, 0.1f, 3, "foldProcessEndTiming: must be a fraction of a fold from 0 to 1, got 1.500000"},
        {-0.1f, 0.1f, 3, "foldProcessEndTiming: must be a fraction of a fold from 0 to 1, got -0.100000"},
        {0.7f, -1, 3, "touchDelay: must not be negative"},
        {0.7f, 0.1f, -3, "showFoldEverySec: must not be negative"},
    };
    // Validate returns an empty string for settings it accepts. Both ends of the timing range, 0
    // and 1, are allowed, and the two times may be 0 but not less.
    for (const Case& k : cases) {
        controller->foldProcessEndTiming = k.timing;
        controller->touchDelay = k.delay;
        controller->showFoldEverySec = k.hint;
        EXPECT_EQ(controller->Validate(), k.error) << k.timing << " " << k.delay << " " << k.hint;
    }
}

TEST_F(FoldAnimationTest, AStretchStopsWhenTheCoordinatorGoesFirst) {
    GameObject* strip = GameObject::Create("Strip");
    controller->StartCoroutine(anim->Stretch(strip->transform()));  // run on another component
    Frames(2);
    // Destroyed in mid-stretch. The routine belongs to the controller, so it is not ended along
    // with the coordinator and has to notice the loss itself.
    DestroyImmediate(anim->gameObject());
    Frames(30);  // the sanitizers catch a read of the removed coordinator
    EXPECT_FALSE(Anim::instance);
}

TEST_F(FoldAnimationTest, AnUnfoldEndsFlatWithItsAxisShiftedAndTheEndTop) {
    struct Row {
        bool changeTop, shiftTransform;
        float shift;  ///< written by the hinge; negative asks for the scene's default
        float endTop, axisX;
    };
    const Row rows[] = {
        {true, true, -1, 3, 6},        // the scene's defaults
        {true, true, 2.5f, 3, 2.5f},   // the hinge's own shift
        {false, true, -1, 0.125f, 6},  // the top stays
        {true, false, -1, 3, 0},       // the axis stays
    };
    for (const Row& row : rows) {
        anim->changeTop = row.changeTop;
        anim->shiftTransform = row.shiftTransform;
        anim->transformShift = row.shift;
        // Each row needs a new crease, since an unfold leaves the bend flat and may leave its axis
        // and top changed.
        Crease c = MakeCrease({0, 0, 0});
        Unfold(c);
        // The angle and the top are compared exactly below, so the wait must reach the step that
        // writes the end values themselves.
        Frames(13);
        EXPECT_EQ(c.bend->Angle(), 0) << row.changeTop << row.shiftTransform << row.shift;
        EXPECT_EQ(c.bend->Top(), row.endTop) << row.changeTop << row.shiftTransform << row.shift;
        EXPECT_FLOAT_EQ(c.bend->Axis()->localPosition().x, row.axisX) << row.changeTop << row.shiftTransform;
        EXPECT_NEAR(c.hinge->localEulerAngles().z, 0, 1e-4f);
        EXPECT_FALSE(Anim::isFolding);
    }
}

TEST_F(FoldAnimationTest, UnfoldsAreCountedAndTheFirstLevelFlagClearsFromTheSecondMoveOn) {
    Crease a = MakeCrease({0, 0, 0}), b = MakeCrease({5, 0, 0});
    Unfold(a);
    // The count rises in the call itself, before a frame has passed.
    EXPECT_EQ(progress->foldsAmount, 1);
    EXPECT_FALSE(store.HasKey("FirstLevel"));
    // Without this wait the first unfold would still hold the lock and the next move would be
    // refused.
    Frames(13);
    Anim::Fold(a.folded, a.completed, a.hinge, a.bend, 180, 180, 0.125f);  // a fold is not counted
    EXPECT_EQ(progress->foldsAmount, 1);
    // The flag follows moves, not counted unfolds: this fold left the count at 1, yet the key went
    // from absent to 0.
    EXPECT_TRUE(store.HasKey("FirstLevel"));
    EXPECT_EQ(store.GetInt("FirstLevel"), 0);
    Frames(13);
    Unfold(b);
    EXPECT_EQ(progress->foldsAmount, 2);
}

TEST_F(FoldAnimationTest, TheTwoFoldBurstsTakeTurnsAtTheBend) {
    ASSERT_EQ(anim->foldParticles.size(), 2u);
    ParticleSystem* copy = anim->foldParticles[1].get();
    Crease a = MakeCrease({2, 1, 0});
    Anim::Fold(a.folded, a.completed, a.hinge, a.bend, 180, 180, 0.125f);  // a fold bursts at once
    EXPECT_EQ(burst->playCount(), 1);
    EXPECT_EQ(burst->transform()->position(), Vector3(2, 1, 0));
    Frames(13);
    EXPECT_EQ(burst->transform()->parent(), nullptr);  // left in the scene where it burst

    Crease b = MakeCrease({-3, 0, 0});
    Unfold(b);  // an unfold bursts at 80 % of its time
    EXPECT_EQ(copy->playCount(), 0);
    // 80 % of 0.2 s is 0.16 s, or 9.6 steps. The call made step 1, so nine more frames reach step
    // 10, the first one past that point.
    Frames(9);
    EXPECT_EQ(copy->playCount(), 1);
    EXPECT_EQ(copy->transform()->position(), Vector3(-3, 0, 0));
    EXPECT_EQ(burst->playCount(), 1);
}

TEST_F(FoldAnimationTest, AFoldOnAWigglingBendStopsTheWiggleAndStartsFromTheWiggledAngle) {
    Crease c = MakeCrease({0, 0, 0});
    controller->timer = 2;
    controller->StartCoroutine(Anim::ShakeFold(c.bend));
    Frames(5);
    const float wiggled = c.bend->Angle();
    // If the wiggle had not moved the bend, a start from the wiggled angle could not be told from
    // a start at 180.
    ASSERT_LT(wiggled, 180);
    Unfold(c);
    EXPECT_FALSE(c.bend->isShaking);
    // With a wiggled angle of 174 this expects 174 * 11 / 12 = 159.5, where a start from 180 would
    // give 165.
    EXPECT_NEAR(c.bend->Angle(), wiggled * (1 - 1.0f / 12), 1e-3f);  // first step of a linear course
    // Longer than the unfold needs, so that a wiggle still running would show by pulling the bend
    // away from 0.
    Frames(20);
    EXPECT_EQ(c.bend->Angle(), 0);

    // Left alone, the wiggle ends where it began and restarts the hint's idle time.
    Crease d = MakeCrease({5, 0, 0});
    controller->timer = 2;
    controller->StartCoroutine(Anim::ShakeFold(d.bend));
    Frames(30);
    EXPECT_EQ(d.bend->Angle(), 180);
    EXPECT_FALSE(d.bend->isShaking);
    EXPECT_LT(controller->timer, 2);
}

TEST_F(FoldAnimationTest, RepeatedWrongMovesNeverStackTheirFeedback) {
    Crease c = MakeCrease({0, 0, 0});
    Transform* part = c.bend->transform();
    // The part rests at 10 degrees and the strip at length 2, so a move that ended at a fixed 0 or
    // 1 instead of the pose it found would fail.
    part->SetLocalEulerAngles({10, 0, 0});
    const Quaternion rest = part->localRotation();
    GameObject* strip = GameObject::Create("Strip");
    strip->transform()->SetLocalScale({2, 1, 1});
    // Each round starts both moves again two frames into the former ones. A new shake that took
    // the tilted pose for the rest pose would end there and leave the part askew.
    for (int i = 0; i < 3; ++i) {
        controller->StartCoroutine(Anim::ShakePart(part));
        controller->StartCoroutine(anim->Stretch(strip->transform()));
        Frames(2);
    }
    // One entry for the part and one for the strip, however often their moves were started.
    EXPECT_EQ(anim->shakedBends.size(), 2u);
    EXPECT_NE(strip->transform()->localScale().x, 2);
    Frames(30);
    EXPECT_TRUE(anim->shakedBends.empty());
    EXPECT_LT(math::Angle(part->localRotation(), rest), 1e-3f);
    EXPECT_EQ(strip->transform()->localScale(), Vector3(2, 1, 1));
}

/// The feedback curves and values the game ships with, read from its content folder.
class ShippedFeedbackTest : public FoldAnimationTest {
protected:
    // The base set-up goes first because it makes the coordinator that receives the curves. A
    // failed assertion leaves only this function, but GoogleTest then skips the test body.
    void SetUp() override {
        FoldAnimationTest::SetUp();
        const std::filesystem::path content = std::filesystem::path(SPOOL_SOURCE_DIR) / "content";
        // LoadCurves answers with an error text; an empty one means success.
        ASSERT_EQ(GameContent::LoadCurves(content, curves), "");
        anim->showFoldCurve = curves.Find<CurveAsset>("showFoldCurve");
        anim->shakeBendCurve = curves.Find<CurveAsset>("shakeBendCurve");
        anim->lineStretchCurve = curves.Find<CurveAsset>("lineStretchCurve");
        ASSERT_TRUE(anim->showFoldCurve && anim->shakeBendCurve && anim->lineStretchCurve);
        std::ifstream scene(content / "scenes" / "Game.scene.json");
        const nlohmann::json json = nlohmann::json::parse(scene);
        for (const auto& object : json.at("objects"))
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "Anim") {
                    // A key that the scene leaves out keeps the value the coordinator already has.
                    anim->stretchBy = component.value("stretchBy", anim->stretchBy);
                    anim->stretchDuration = component.value("stretchDuration", anim->stretchDuration);
                }
    }
    /// Runs the routine to its end, calling `sample` after every frame.
    template <class Sample>
    void RunSampling(Routine routine, Sample sample) {
        RoutineHandle handle = controller->StartCoroutine(std::move(routine));
        sample();
        // The limit of 120 frames, or 2 s, turns a routine that never ends into a failed test
        // instead of a hang.
        for (int i = 0; i < 120 && handle.IsRunning(); ++i) {
            Frames(1);
            sample();
        }
        ASSERT_FALSE(handle.IsRunning());
    }
    AssetLibrary curves;
};

TEST_F(ShippedFeedbackTest, TheHintWigglesAFoldedFlapOnlyTowardsOpenAndVisibly) {
    // The shipped curve, and a curve that dips below zero as the old one did: the wiggle stays
    // on the open side of a flap lying flat on its neighbour either way.
    auto dipping = std::make_shared<CurveAsset>();
    // Followed down to its -1 at 0.75, this curve would carry the flap past 180, and `highest`
    // would show it.
    dipping->curve = AnimationCurve({{0, 0}, {0.25f, 1}, {0.75f, -1}, {1, 0}});
    // The list holds its own copies of both pointers, so replacing the coordinator's curve in the
    // loop does not free the shipped one.
    for (const auto& curve : {anim->showFoldCurve, std::shared_ptr<CurveAsset>(dipping)}) {
        anim->showFoldCurve = curve;
        Crease c = MakeCrease({0, 0, 0});
        float lowest = 180, highest = 0;
        RunSampling(Anim::ShakeFold(c.bend), [&] {
            lowest = std::min(lowest, c.bend->Angle());
            highest = std::max(highest, c.bend->Angle());
        });
        EXPECT_LE(highest, 180);
        // With the next check this puts the deepest sample from 170 up to just under 176: a dip of
        // more than 4 and at most 10 degrees.
        EXPECT_GE(lowest, 170);
        EXPECT_LT(lowest, 176);  // a hint that shows
        EXPECT_EQ(c.bend->Angle(), 180);
    }
}

TEST_F(ShippedFeedbackTest, ARefusedHingeRocksByADegreeOrTwoAndARefusedRootStretchesByAFewPerCent) {
    Crease c = MakeCrease({0, 0, 0});
    Transform* part = c.bend->transform();
    part->SetLocalEulerAngles({0, 0, 0});
    float rock = 0;
    RunSampling(Anim::ShakePart(part), [&] {
        const float x = part->localEulerAngles().x;
        // Angles read back from 0 to 360, so a rock to -1.5 appears as 358.5; the smaller of 358.5
        // and 1.5 is its size.
        rock = std::max(rock, std::min(x, 360 - x));
    });
    EXPECT_LE(rock, 1.5f + 1e-3f);  // more slices a held flap through the strip beside it
    EXPECT_GE(rock, 0.75f);

    GameObject* strip = GameObject::Create("Strip");
    float longest = 0;
    // The strip starts at length 1, so its largest x scale is the stretch factor itself.
    RunSampling(anim->Stretch(strip->transform()),
                [&] { longest = std::max(longest, strip->transform()->localScale().x); });
    EXPECT_LE(longest, 1.06f);  // 2.3 times its length read as a glitch, not as "no"
    EXPECT_GE(longest, 1.01f);
    EXPECT_EQ(strip->transform()->localScale().x, 1);
}

// The order shows only where two angles are set. With (90, 0, 90), turning (1, 0, 0) about z gives
// (0, 1, 0), and then about x gives (0, 0, 1); x first would end at (0, 1, 0).
TEST(RotatePointAroundPivot, TurnsAboutZThenXThenYAroundThePivot) {
    struct Row {
        Vector3 point, pivot, angles, expected;
    };
    // Only the offset from the pivot turns: (3, 1, 0) about (2, 1, 0) has the offset (1, 0, 0),
    // which becomes (0, 1, 0) and lands at (2, 2, 0).
    const Row rows[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 90}, {0, 1, 0}},   {{3, 1, 0}, {2, 1, 0}, {0, 0, 90}, {2, 2, 0}},
        {{1, 0, 0}, {0, 0, 0}, {90, 0, 90}, {0, 0, 1}},   // z first, then x
        {{0, 1, 0}, {0, 0, 0}, {90, 90, 0}, {1, 0, 0}},   // x before y
        {{5, 5, 5}, {5, 5, 5}, {30, 40, 50}, {5, 5, 5}},  // the pivot stays put
    };
    for (const Row& r : rows) {
        const Vector3 got = Anim::RotatePointAroundPivot(r.point, r.pivot, r.angles);
        EXPECT_LT(glm::length(got - r.expected), 1e-5f)
            << r.angles.x << " " << r.angles.y << " " << r.angles.z;
    }
}

}  // namespace
}  // namespace spool
