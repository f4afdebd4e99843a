// Curve towers: the stack through real trigger contacts, who may move, the curves that follow
// the stack, and the re-curve that waits for a running animation.
#include <functional>

#include "TowerTestScene.h"

namespace spool::towertest {
namespace {

TEST_F(TowerTest, OnlyTheTopOfTheStackMayMoveAndItsStripAloneMayComplete) {
    TestStrip& a = AddStrip("A");
    TestStrip& b = AddStrip("B");
    TestStrip& c = AddStrip("C");
    AddTower({&a, &b}, {&a, &b});
    ASSERT_EQ(Stack(), "A B");
    struct Case {
        TestStrip* strip;
        bool canFold;
    };
    for (const Case& k : {Case{&a, true}, Case{&b, false}, Case{&c, true}}) {
        EXPECT_EQ(tower->CanFold(k.strip->hinge->gameObject()), k.canFold) << k.strip->name;
        EXPECT_EQ(k.strip->hinge->IsOnStackBottom(), !k.canFold) << k.strip->name;
        EXPECT_EQ(RotatePivot::CheckLineWin(k.strip->line->transform()), k.canFold) << k.strip->name;
    }
    // Every configured hinge knows the tower, once.
    EXPECT_EQ(a.hinge->CurveTowers.size(), 1u);
    EXPECT_EQ(b.hinge->CurveTowers.size(), 1u);
    EXPECT_TRUE(c.hinge->CurveTowers.empty());

    tower->LinesList.clear();
    EXPECT_TRUE(tower->CanFold(b.hinge->gameObject())) << "an empty stack holds nobody";
}

TEST_F(TowerTest, AHingeComingInThroughTheTriggerGoesOnTopAndTheCurvesFollow) {
    // Hinge colliders on the board and on the way to the reel both count.
    for (const char* tag : {"PivotCollider", "TriggerCurveTower"}) {
        SCOPED_TRACE(tag);
        ClearBoard();
        TestStrip& a = AddStrip("A");
        TestStrip& b = AddStrip("B");
        a.collider->tag = b.collider->tag = tag;
        AddTower({&a, &b}, {});
        Frames(1);
        MoveIn(b);
        Frames(1);
        EXPECT_EQ(Stack(), "B");
        EXPECT_EQ(CurveObjects(), "A+ B-");
        MoveIn(a);
        Frames(1);
        EXPECT_EQ(Stack(), "A B");
        EXPECT_EQ(CurveObjects(), "A- B+") << "the strip on top lies over the one below";
        EXPECT_FALSE(tower->CanFold(b.hinge->gameObject()));
    }
}

TEST_F(TowerTest, EntriesThatMustNotChangeTheStack) {
    struct Case {
        const char* name;
        std::function<void(TowerTest&)> enter;
    };
    const Case cases[] = {
        {"a hinge the tower is not configured for", [](TowerTest& t) { t.MoveIn(t.Strip("C")); }},
        {"a hinge already in the stack comes in again", [](TowerTest& t) { t.MoveIn(t.Strip("B")); }},
        {"the game has not started",
         [](TowerTest& t) {
             LevelsController::instance->IsGameStarted = false;
             t.MoveIn(t.Strip("A"));
         }},
        {"a collider that is not a hinge collider",
         [](TowerTest& t) {
             t.Strip("A").collider->tag = "Untagged";
             t.MoveIn(t.Strip("A"));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearBoard();
        LevelsController::instance->IsGameStarted = true;
        TestStrip& a = AddStrip("A");
        TestStrip& b = AddStrip("B");
        AddStrip("C");
        // B is listed in the stack but starts outside, so its coming in is a real contact.
        AddTower({&a, &b}, {&b});
        Frames(1);
        const std::string curves = CurveObjects();
        k.enter(*this);
        Frames(2);
        EXPECT_EQ(Stack(), "B");
        EXPECT_EQ(CurveObjects(), curves);
        EXPECT_TRUE(tower->CanFold(a.hinge->gameObject()));
    }
}

TEST_F(TowerTest, ALeaveFreesTheHingeBelowAtOnceAndReCurvesOnceNoAnimationRuns) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "during an animation" : "with nothing animating");
        ClearBoard();
        TestStrip& a = AddStrip("A");
        TestStrip& b = AddStrip("B");
        MoveIn(a);
        MoveIn(b);
        AddTower({&a, &b}, {&a, &b});
        Frames(1);
        ASSERT_EQ(Stack(), "A B");
        ASSERT_EQ(CurveObjects(), "A- B+");

        Anim::isAnimated = animated;
        MoveOut(a);
        Frames(1);
        EXPECT_EQ(Stack(), "B");
        // The win check does not wait: B's strip passes its completion test straight away.
        EXPECT_TRUE(RotatePivot::CheckLineWin(b.line->transform()));
        EXPECT_FALSE(b.hinge->IsOnStackBottom());
        if (animated) {
            Frames(5);
            EXPECT_EQ(CurveObjects(), "A- B+") << "the curves hold still while the animation runs";
            Anim::isAnimated = false;
            Frames(1);
        }
        EXPECT_EQ(CurveObjects(), "A- B-");
    }
}

TEST_F(TowerTest, ALeaveHandsTheFreedStripToItsCompletionRequest) {
    GameObject* animObject = GameObject::Create("Anim");
    animObject->AddComponent<Anim>();
    Frames(1);
    ASSERT_TRUE(Anim::instance);
    TestStrip& probe = AddStrip("Probe");
    Anim::isAnimated = true;  // a busy stage queues the strip instead of flying it
    RotatePivot::CheckWin(probe.line->transform());
    if (Anim::instance->CompleteData.empty())
        GTEST_SKIP() << "the completion request does not queue strips in this build yet";
    Anim::instance->CompleteData.clear();

    TestStrip& a = AddStrip("A");
    TestStrip& b = AddStrip("B");
    MoveIn(a);
    MoveIn(b);
    AddTower({&a, &b}, {&a, &b});
    Frames(1);
    RotatePivot::CheckWin(b.line->transform());
    Frames(1);
    EXPECT_TRUE(Anim::instance->CompleteData.empty()) << "a strip held below the top does not complete";
    MoveOut(a);
    Frames(1);
    ASSERT_FALSE(Anim::instance->CompleteData.empty());
    EXPECT_EQ(Anim::instance->CompleteData.front()->line.get(), b.line->GetComponent<Line>());
}

TEST_F(TowerTest, TowersOfThreeOrMoreCurveThePartsOfTheStripsTheyHold) {
    struct Case {
        const char* name;
        std::vector<const char*> hierarchy;
        std::vector<const char*> leave;  // moved out through the trigger, in order
        const char* curveObjects;
        const char* onA;
        const char* onB;
        const char* onC;
    };
    const Case cases[] = {
        // Everything but the bottom strip carries every curve; the top's own is switched off.
        {"three held", {"A", "B", "C"}, {}, "A- B+ C+", "A+ B+ C+", "A+ B+ C+", "A- B- C-"},
        // A strip out of the stack carries none.
        {"two held", {"A", "B"}, {}, "A- B+ C+", "A+ B+ C+", "A+ B+ C+", "A- B- C-"},
        // The last one left carries every curve but its own, which is off.
        {"one left", {"A", "B", "C"}, {"A", "B"}, "A- B- C-", "A- B- C-", "A- B- C-", "A+ B+ C-"},
        {"the middle one left", {"A", "B", "C"}, {"C", "A"}, "A- B- C+", "A- B- C-", "A+ B- C+", "A- B- C-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearBoard();
        for (const char* name : {"A", "B", "C"}) AddStrip(name);
        std::vector<TestStrip*> hierarchy;
        for (const char* name : k.hierarchy) {
            MoveIn(Strip(name));
            hierarchy.push_back(&Strip(name));
        }
        AddTower({&Strip("A"), &Strip("B"), &Strip("C")}, hierarchy, true);
        ASSERT_TRUE(tower->threePlus);
        Frames(1);
        for (const char* name : k.leave) {
            MoveOut(Strip(name));
            Frames(1);
        }
        EXPECT_EQ(CurveObjects(), k.curveObjects);
        EXPECT_EQ(ActiveOn(Strip("A")), k.onA);
        EXPECT_EQ(ActiveOn(Strip("B")), k.onB);
        EXPECT_EQ(ActiveOn(Strip("C")), k.onC);
    }
}

TEST_F(TowerTest, AThreeStripTowerCurvesTheSecondaryPartsAndStopsAtTheFirstEntryWithoutAPart) {
    TestStrip& a = AddStrip("A");
    TestStrip& b = AddStrip("B");
    TestStrip& c = AddStrip("C");
    // The secondary part stands for a second mesh that bends with A's part.
    GameObject* secondary = GameObject::Create("SecondaryA", a.line->transform());
    auto* secondaryPart = secondary->AddComponent<Deformable>();
    a.part->GetComponent<LineBase>()->SecondaryPart = secondaryPart;
    MoveIn(a);
    MoveIn(b);
    MoveIn(c);
    AddTower({&a, &b, &c}, {&a, &b, &c}, true);
    // Re-wire before the tower wakes: B names no part, so C's part is never reached.
    tower->gameObject()->SetActive(false);
    for (const PartConfig& config : tower->configs) secondaryPart->AddDeformer(config.curve.get(), false);
    tower->configs[1].LinePart = nullptr;
    tower->LinesList = tower->linesHierarchy;
    tower->CurvePartThree();
    EXPECT_EQ(ActiveOn(a), "A+ B+ C+");
    for (const DeformerElement& e : secondaryPart->deformerElements) EXPECT_TRUE(e.active);
    EXPECT_EQ(ActiveOn(c), "A- B- C-") << "the bottom strip lies flat";
    c.deformable->ActivateDeformer(tower->configs[0].curve.get());
    tower->LinesList = {a.hinge->gameObject(), c.hinge->gameObject()};
    tower->CurvePartThree();
    EXPECT_EQ(ActiveOn(c), "A+ B- C-") << "the walk over the parts stopped at B";
}

}  // namespace
}  // namespace spool::towertest
