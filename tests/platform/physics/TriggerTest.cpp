/*
 * Checks the enter and exit messages that colliders get when they meet or leave a trigger.
 * Listeners append a line for each message to one static log, and FramesHeard runs frames one at a
 * time and returns what was logged in each. Tests move, switch, resize or remove objects between
 * frames and compare the text exactly, so the order of delivery is checked as well as the content.
 * Several also ask TriggerContacts whether any pair is left over.
 */
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/physics/TriggerContacts.h"

using namespace spool;
using namespace spool::testing;

namespace {

using Lines = std::vector<std::string>;

// One log for all listeners, so that lines from different objects keep their relative order. It
// outlives a test, which is why SetUp empties it.
Lines& Heard() {
    static Lines lines;
    return lines;
}

/// Notes "<object>.<Enter|Exit>(<other object>)".
class TriggerListener : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        // Reads the other object's name during the call, so a collider being removed must still
        // have its object when the exit is delivered.
        Heard().push_back(gameObject()->name + "." + what + "(" + other.gameObject()->name + ")");
    }
};

/// Moves its object by `step` along x every physics step.
class Mover : public Component {
public:
    float step = 0.5f;
    void FixedUpdate() override { transform()->Translate({step, 0, 0}, Space::World); }
};

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override { Heard().clear(); }

    /// A unit box with a listener; a trigger when asked.
    BoxCollider* Listening(const std::string& name, const Vector3& position, bool trigger = false) {
        BoxCollider* box = AddBox(name, {position}, trigger);
        box->gameObject()->AddComponent<TriggerListener>();
        return box;
    }

    /// Steps frames and returns what was heard in each, "-" for a quiet frame.
    Lines FramesHeard(int n) {
        Lines perFrame;
        for (int i = 0; i < n; ++i) {
            // Drops anything logged between frames, so a returned line was sent during the frame
            // itself. The last frame's lines stay in the log afterwards, so tests that read
            // Heard() directly clear it first.
            Heard().clear();
            Frames(1);
            std::string joined;
            for (const std::string& h : Heard()) joined += (joined.empty() ? "" : " ") + h;
            perFrame.push_back(joined.empty() ? "-" : joined);
        }
        return perFrame;
    }
};

}  // namespace

TEST_F(TriggerTest, AnObjectMovingThroughATriggerEntersOnceAndExitsOnce) {
    Listening("Gate", {0, 0, 0}, true);
    // Unit boxes touch when their centres are 1 apart. The start and the step are multiples of
    // 0.5, which floats hold exactly, so the touching positions at -1 and 1 are met without
    // rounding.
    BoxCollider* runner = Listening("Runner", {-2.5f, 0, 0});
    runner->gameObject()->AddComponent<Mover>();
    // The runner is moved before each step's contact check: x = -2, -1.5, -1 (touching), ...
    // 1 (touching), 1.5 (apart).
    EXPECT_EQ(FramesHeard(8), (Lines{"-", "-", "Gate.Enter(Runner) Runner.Enter(Gate)", "-", "-", "-", "-",
                                     "Gate.Exit(Runner) Runner.Exit(Gate)"}));
    EXPECT_EQ(TriggerContacts::contactCount(), 0u);
}

TEST_F(TriggerTest, TriggersUseTheRealWorldPoseOfNestedAndRotatedObjects) {
    BoxCollider* gate = Listening("Gate", {0, 0, 0}, true);
    gate->size = {4, 0.2f, 1};  // a thin bar along x
    GameObject* arm = GameObject::Create("Arm");
    BoxCollider* tip = Listening("Tip", {0, 0, 0});
    tip->transform()->SetParent(arm->transform());
    tip->transform()->SetLocalPosition({0, 1.5f, 0});
    // The tip's lower face is at y = 1 and the bar's top at 0.1, so they are apart. After the turn
    // the tip is at x = -1.5, over the bar's end at -2.
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
    // Turning the parent a quarter turn about z brings the tip down onto the bar's end.
    arm->transform()->SetEulerAngles({0, 0, 90});
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Tip) Tip.Enter(Gate)"}));
    arm->transform()->SetLocalScale(Vector3(3));  // the tip moves out to x = -4.5
    // Scaling the arm also makes the tip 3 wide, so it spans x = -6 to -3 and still clears the
    // bar.
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Exit(Tip) Tip.Exit(Gate)"}));
}

TEST_F(TriggerTest, DeactivatingAnObjectInsideATriggerTellsOnlyTheTrigger) {
    Listening("Gate", {0, 0, 0}, true);
    BoxCollider* inside = Listening("Inside", {0.2f, 0, 0});
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Inside) Inside.Enter(Gate)"}));
    inside->gameObject()->SetActive(false);
    // The exit comes with the next frame's contact check, not from SetActive itself, or
    // FramesHeard would have cleared it. The inactive object's own listener stays silent.
    EXPECT_EQ(FramesHeard(2), (Lines{"Gate.Exit(Inside)", "-"}));
    inside->gameObject()->SetActive(true);
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Inside) Inside.Enter(Gate)"}));
}

TEST_F(TriggerTest, DisablingEitherColliderEndsTheContactAndTheObjectsStillHearIt) {
    BoxCollider* gate = Listening("Gate", {0, 0, 0}, true);
    BoxCollider* inside = Listening("Inside", {0.2f, 0, 0});
    FramesHeard(1);
    // Only the collider is switched off. Its object stays active, so unlike after SetActive(false)
    // both sides hear the exit.
    inside->SetEnabled(false);
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Exit(Inside) Inside.Exit(Gate)"}));
    inside->SetEnabled(true);
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Inside) Inside.Enter(Gate)"}));
    gate->SetEnabled(false);
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Exit(Inside) Inside.Exit(Gate)"}));
    // A disabled listener hears nothing, the collider still works.
    gate->SetEnabled(true);
    gate->GetComponent<TriggerListener>()->SetEnabled(false);
    EXPECT_EQ(FramesHeard(1), (Lines{"Inside.Enter(Gate)"}));
}

TEST_F(TriggerTest, RemovingAnObjectInsideATriggerTellsTheSurvivorAtTheRemoval) {
    Listening("Gate", {0, 0, 0}, true);
    BoxCollider* inside = Listening("Inside", {0.2f, 0, 0});
    FramesHeard(1);
    Heard().clear();
    Destroy(inside->gameObject());
    EXPECT_TRUE(Heard().empty());  // removal waits for the end of the frame
    EXPECT_EQ(FramesHeard(2), (Lines{"Gate.Exit(Inside)", "-"}));
    EXPECT_EQ(TriggerContacts::contactCount(), 0u);

    // Placed 10 units away so that the first Gate, which is still in the scene, cannot take part.
    BoxCollider* gate2 = Listening("Gate2", {10, 0, 0}, true);
    Listening("Inside2", {10, 0, 0});
    FramesHeard(1);
    Heard().clear();
    DestroyImmediate(gate2->gameObject());
    // No frame is run here: DestroyImmediate has to deliver the exit before it returns.
    EXPECT_EQ(Heard(), (Lines{"Inside2.Exit(Gate2)"}));
}

TEST_F(TriggerTest, RemovingAWholeGroupTellsOnlyThoseOutsideIt) {
    GameObject* level = GameObject::Create("Level");
    BoxCollider* gate = Listening("Gate", {0, 0, 0}, true);
    BoxCollider* piece = Listening("Piece", {0.2f, 0, 0});
    gate->transform()->SetParent(level->transform());
    piece->transform()->SetParent(level->transform());
    Listening("Visitor", {-0.2f, 0, 0});
    FramesHeard(1);
    Heard().clear();
    // Before this call the pairs are Gate with Piece and Gate with Visitor. Gate and Piece go
    // together and hear nothing of each other, so one message is left, to Visitor.
    DestroyImmediate(level);
    EXPECT_EQ(Heard(), (Lines{"Visitor.Exit(Gate)"}));
    EXPECT_EQ(TriggerContacts::contactCount(), 0u);
}

TEST_F(TriggerTest, ContactsAreDeliveredInCreationOrderAndTwoTriggersMakeOnePair) {
    // Named out of alphabetical order so that sorting by name would fail. Within a pair the
    // collider created first is told first.
    Listening("B", {0, 0, 0}, true);
    Listening("A", {0.1f, 0, 0}, true);
    Listening("C", {-0.1f, 0, 0});
    Listening("Far", {5, 0, 0}, true);
    // Pairs (B,A), (B,C), (A,C) in the creation order of their colliders.
    EXPECT_EQ(FramesHeard(1), (Lines{"B.Enter(A) A.Enter(B) B.Enter(C) C.Enter(B) A.Enter(C) C.Enter(A)"}));
    EXPECT_EQ(TriggerContacts::contactCount(), 3u);
}

TEST_F(TriggerTest, CollidersOnOneObjectAndPlainCollidersNeverMakePairs) {
    BoxCollider* a = Listening("A", {0, 0, 0}, true);
    auto* second = a->gameObject()->AddComponent<BoxCollider>();  // same object
    // The plain boxes overlap each other but sit at y = 3, clear of the trigger, so a pair here
    // could only come from two plain colliders.
    Listening("Plain1", {0.1f, 3, 0});
    Listening("Plain2", {0.2f, 3, 0});
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
    EXPECT_FALSE(TriggerContacts::InContact(*a, *second));
}

TEST_F(TriggerTest, AMeshColliderEntersATriggerBox) {
    BoxCollider* gate = Listening("Gate", {0, 0, 0}, true);
    MeshCollider* sheet = AddMesh("Sheet", Quad(), {0, 0, 3});
    sheet->gameObject()->AddComponent<TriggerListener>();
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
    // The gate reaches z = 0.5, so the sheet is now inside it.
    sheet->transform()->SetPosition({0, 0, 0.4f});
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Sheet) Sheet.Enter(Gate)"}));
    EXPECT_TRUE(TriggerContacts::InContact(*gate, *sheet));
}

TEST_F(TriggerTest, AListenerThatRemovesItsPartnerDuringTheCallIsSafe) {
    class Remover : public Component {
    public:
        // Runs while contacts are still being delivered, so the partner vanishes before its own
        // OnTriggerEnter could follow, and the pair with the second victim still has to be
        // handled.
        void OnTriggerEnter(Collider& other) override { DestroyImmediate(other.gameObject()); }
    };
    BoxCollider* gate = AddBox("Gate", {{0, 0, 0}}, true);
    gate->gameObject()->AddComponent<Remover>();
    Listening("Victim", {0.2f, 0, 0});
    Listening("Victim2", {-0.2f, 0, 0});
    // The second frame shows that no pair with a removed victim comes back.
    Frames(2);
    EXPECT_EQ(TriggerContacts::contactCount(), 0u);
    // The gate alone is left within reach.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, Vector3(1)).size(), 1u);
}

TEST_F(TriggerTest, ColliderFieldsChangedWhileNothingMovesStartAndEndContacts) {
    BoxCollider* gate = Listening("Gate", {0, 0, 0});
    BoxCollider* post = Listening("Post", {3, 0, 0});
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
    gate->isTrigger = true;  // a trigger now, but nothing within reach
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
    // Half of 6 reaches x = 3, past the post's near face at 2.5. These fields are assigned
    // directly and no transform moves, so the contact check has to notice the new values itself.
    gate->size = {6, 1, 1};  // grown onto the post
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Enter(Post) Post.Enter(Gate)"}));
    post->center = {0, 5, 0};  // the post's box moved off within its object
    EXPECT_EQ(FramesHeard(1), (Lines{"Gate.Exit(Post) Post.Exit(Gate)"}));
    post->center = {0, 0, 0};
    // Both edits land before the same frame, so the overlap never exists while the gate is a
    // trigger.
    gate->isTrigger = false;  // back where it was, but two plain colliders make no pair
    EXPECT_EQ(FramesHeard(1), (Lines{"-"}));
}
