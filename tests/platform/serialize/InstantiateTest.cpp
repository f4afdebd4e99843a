// Copies made field by field, with references remapped inside the copied tree.
#include "platform/core/Scene.h"
#include "platform/serialize/Instantiate.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

// The template's probes point at the outside object and its components, so these are created in
// SetUp, before a test calls MakeTemplate.
class InstantiateTest : public SerializeTest {
protected:
    /// A template "Strip" with children "A" and "B"; A's probe refers to B, to itself and outside.
    std::unique_ptr<GameObject> MakeTemplate() {
        // Built detached: the caller owns the whole tree through the returned pointer, and the
        // tree is not part of the scene that receives the copies.
        auto strip = GameObject::CreateDetached("Strip");
        strip->tag = "Line";
        strip->layer = 5;
        strip->transform()->SetLocalScale(Vector3(2));
        auto a = GameObject::CreateDetached("A");
        auto b = GameObject::CreateDetached("B");
        a->transform()->SetLocalPosition({1, 2, 3});
        b->SetActive(false);
        // The raw pointers to A, B and their components stay valid when the unique_ptrs are moved
        // into the strip, but b.get() has to be read before that move empties b.
        auto* pa = a->AddComponent<Probe>();
        auto* pb = b->AddComponent<Probe>();
        pb->label = "bee";
        pa->count = 42;
        pa->label = "ay";
        pa->tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
        // A value other than the 0 expected in the copy, so that copying this field by mistake
        // would show.
        pa->runtimeOnly = 99;
        pa->peer = pb;
        pa->friendObject = b.get();
        pa->friendTransform = b->transform();
        pa->anyComponent = outsideCounter;
        // One list with the three kinds of target: the probe itself, a sibling inside the tree and
        // a probe outside it. The marker set below adds a reference up to the root.
        pa->peers = {pa, pb, outsideProbe};
        pa->stops = {Stop{1, "to b", b.get()}, Stop{2, "out", outside}};
        pa->single.marker = strip.get();
        pa->onTap = {Ref<Component>(outsideCounter), "Press", {}};
        pa->onDone.bindings = {{Ref<Component>(b->AddComponent<Counter>()), "Add", 2}};
        // Reaches B's new Counter through the binding, as no other pointer to it was kept.
        pa->onDone.bindings[0].target->SetEnabled(false);
        // The order matters: the tests find A as children()[0] and B as children()[1].
        strip->AddChild(std::move(a));
        strip->AddChild(std::move(b));
        return strip;
    }

    void SetUp() override {
        SerializeTest::SetUp();
        outside = GameObject::Create("Reel");
        outsideCounter = outside->AddComponent<Counter>();
        outsideProbe = outside->AddComponent<Probe>();
    }

    GameObject* outside = nullptr;
    Counter* outsideCounter = nullptr;
    Probe* outsideProbe = nullptr;
};

// A comes before B in the tree yet refers to it, so the remapping must also work for a target that
// is copied later than the object pointing at it.
TEST_F(InstantiateTest, ReferencesInsideTheCopyPointToTheCopiesAndOutsideKeepTheirTarget) {
    auto original = MakeTemplate();
    GameObject* copy = Instantiate(*original, Vector3(0), math::Identity());
    ASSERT_NE(copy, nullptr);
    GameObject& a = *copy->children()[0];
    GameObject& b = *copy->children()[1];
    auto* pa = a.GetComponent<Probe>();
    auto* pb = b.GetComponent<Probe>();

    EXPECT_EQ(pa->peer.get(), pb);
    EXPECT_EQ(pa->friendObject.get(), &b);
    EXPECT_EQ(pa->friendTransform.get(), b.transform());
    EXPECT_EQ(pa->single.marker.get(), copy);
    EXPECT_EQ(pa->stops[0].marker.get(), &b);
    EXPECT_EQ(pa->stops[1].marker.get(), outside);
    EXPECT_EQ(pa->anyComponent.get(), outsideCounter);
    ASSERT_EQ(pa->peers.size(), 3u);
    EXPECT_EQ(pa->peers[0].get(), pa);
    EXPECT_EQ(pa->peers[1].get(), pb);
    EXPECT_EQ(pa->peers[2].get(), outsideProbe);
    // Binding targets follow the same rule as plain references: onTap keeps the outside counter,
    // while onDone moves to the counter on the copied B.
    EXPECT_EQ(pa->onTap.target.get(), outsideCounter);
    EXPECT_EQ(pa->onDone.bindings[0].target.get(), b.GetComponent<Counter>());

    // The template is untouched.
    auto* originalA = original->children()[0]->GetComponent<Probe>();
    // Guards against remapping in place, which would leave the template pointing into its first
    // copy.
    EXPECT_EQ(originalA->peer.get(), original->children()[1]->GetComponent<Probe>());
}

TEST_F(InstantiateTest, CopiesDescribedFieldsAndObjectStateButNotRuntimeFields) {
    auto original = MakeTemplate();
    GameObject* copy = Instantiate(*original, Vector3(0), math::Identity());
    GameObject& a = *copy->children()[0];
    GameObject& b = *copy->children()[1];
    EXPECT_EQ(copy->name, "Strip");
    EXPECT_EQ(copy->tag, "Line");
    EXPECT_EQ(copy->layer, 5);
    // Instantiate was given a position and a rotation but no scale, so the root keeps the
    // template's own.
    EXPECT_EQ(copy->transform()->localScale(), Vector3(2));
    EXPECT_EQ(a.transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(b.GetComponent<Probe>()->label, "bee");
    EXPECT_FALSE(b.GetComponent<Counter>()->enabled());
    auto* pa = a.GetComponent<Probe>();
    EXPECT_EQ(pa->count, 42);
    EXPECT_EQ(pa->label, "ay");
    EXPECT_EQ(pa->tint, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(pa->stops[1].label, "out");
    EXPECT_EQ(pa->onDone.bindings[0].argument, ControlArgument(2));
    EXPECT_EQ(pa->runtimeOnly, 0);
    EXPECT_EQ(copy->scene(), &rt.activeScene());
}

// The witness sits on the root and records what it sees when woken. If waking were mixed with
// copying, it could miss the child, the remapped peer or the scene.
TEST_F(InstantiateTest, EveryAwakeSeesTheWholeCopyAlreadyPlaced) {
    auto original = GameObject::CreateDetached("Root");
    auto* witness = original->AddComponent<AwakeWitness>();
    auto child = GameObject::CreateDetached("Child");
    witness->peer = child->AddComponent<Probe>();
    original->AddChild(std::move(child));

    GameObject* parent = GameObject::Create("Parent");
    // With this parent the world and local poses differ. Were (1, 2, 3) taken as local, it would
    // be doubled, turned by 90 degrees and shifted by 10, and the distance check below would fail.
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(math::AngleAxis(90, math::kUp));
    parent->transform()->SetLocalScale(Vector3(2));
    Quaternion turn = math::AngleAxis(30, math::kForward);
    GameObject* copy = Instantiate(*original, {1, 2, 3}, turn, parent->transform());

    // A single entry also shows that the detached original was never woken.
    ASSERT_EQ(AwakeWitness::Seen().size(), 1u);
    EXPECT_EQ(AwakeWitness::Seen()[0], "Root children=1 peer=Child inScene=yes");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    Vector3 p = copy->transform()->position();
    // A tolerance is needed because the world pose is converted to the parent's space and back in
    // floating point.
    EXPECT_NEAR(glm::distance(p, Vector3(1, 2, 3)), 0, 1e-4);
    // A rotation times the inverse of an equal one is the identity, whose angle is 0.
    EXPECT_NEAR(glm::angle(copy->transform()->rotation() * glm::inverse(turn)), 0, 1e-4);
}

TEST_F(InstantiateTest, LiveObjectCopiedUnderAParentKeepsItsLocalPose) {
    GameObject* live = GameObject::Create("Live");
    live->transform()->SetLocalPosition({0, 1, 0});
    live->AddComponent<Counter>()->length = 7;
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5, 5, 5});

    // Without a position argument the local pose is carried over, so the copy shifts with its new
    // parent. Keeping the world position instead would give a local (-5, -4, -5).
    GameObject* copy = Instantiate(*live, holder->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(copy->GetComponent<Counter>()->length, 7);
    EXPECT_EQ(GameObject::Find("Holder")->transform()->childCount(), 1);

    GameObject* rootCopy = Instantiate(*live);
    EXPECT_EQ(rootCopy->transform()->parent(), nullptr);
    EXPECT_EQ(rootCopy->scene(), &rt.activeScene());
}

TEST_F(InstantiateTest, ComponentOfAnUnregisteredTypeIsLeftOutWithAnError) {
    auto original = GameObject::CreateDetached("Odd");
    // Added before the Counter, so the checks below show that copying goes on past the component
    // it leaves out.
    original->AddComponent<Unlisted>();
    original->AddComponent<Counter>()->length = 3;
    auto copy = CopyDetached(*original);
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Counter>()->length, 3);
    EXPECT_TRUE(Logged("Instantiate: Odd has a component of the unregistered type"));
}

}  // namespace
}  // namespace spool::testing
