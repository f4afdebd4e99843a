/*
 * Fixes the moment at which destroyed things disappear: Destroy waits for the end of the frame,
 * DestroyImmediate acts during the call, and a Ref reads as empty from then on. Remover looks at
 * the deferred case from inside a frame and leaves its findings in flags that the test reads
 * afterwards. Once something is gone, the tests ask a Ref or a search, not the old raw pointer.
 */
#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {
struct Payload : Component {
    int value = 0;
};

// Destroys its target during Update, then checks what the rest of the frame still sees.
struct Remover : Component {
    Ref<GameObject> target;
    bool foundLaterThisFrame = false;
    bool refSetLaterThisFrame = false;
    void Update() override {
        // Covers a target that was never set and one already removed by an earlier frame's
        // Destroy.
        if (!target) return;
        Destroy(target.get());
        foundLaterThisFrame = GameObject::Find("Doomed") != nullptr;
        refSetLaterThisFrame = static_cast<bool>(target);
    }
};
}  // namespace

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* doomed = GameObject::Create("Doomed");
    AddRecorder(doomed, "d");
    GameObject* child = GameObject::Create("Child", doomed->transform());
    Ref<Payload> childPayload = child->AddComponent<Payload>();
    auto* remover = GameObject::Create("Remover")->AddComponent<Remover>();
    remover->target = doomed;
    Ref<GameObject> ref = doomed;
    Frames(1);
    EXPECT_TRUE(remover->foundLaterThisFrame);
    EXPECT_TRUE(remover->refSetLaterThisFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childPayload);  // the subtree goes with it
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    auto& j = Journal();
    // Guards the two reads from the end of the journal below.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[j.size() - 2], "d.OnDisable");
    EXPECT_EQ(j.back(), "d.OnDestroy");
}

TEST_F(CoreTest, DestroyImmediateEmptiesRefsAtOnce) {
    GameObject* go = GameObject::Create("X");
    Ref<Payload> p = go->AddComponent<Payload>();
    Ref<GameObject> g = go;
    // Removes just the component, so the Ref to its object stays set until the object itself is
    // destroyed.
    DestroyImmediate(p.get());
    EXPECT_FALSE(p);
    EXPECT_TRUE(g);
    EXPECT_EQ(go->GetComponent<Payload>(), nullptr);
    DestroyImmediate(go);
    EXPECT_FALSE(g);
}

TEST_F(CoreTest, ARefToAReusedSlotStaysEmpty) {
    GameObject* go = GameObject::Create("X");
    Ref<GameObject> old = go;
    DestroyImmediate(go);
    // New objects may reuse the slot; the old generation must not see them.
    for (int i = 0; i < 8; ++i) {
        std::string name = "Y";
        name += std::to_string(i);  // built in two steps: GCC 12 misreads "Y" + a temporary
        GameObject::Create(name);
    }
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(CoreTest, DestroyingTheTransformIsRefusedWithAnError) {
    GameObject* go = GameObject::Create("X");
    Destroy(go->transform());
    // Destroy is deferred, so a request that was wrongly accepted would show only after a frame
    // has ended.
    Frames(1);
    EXPECT_TRUE(Object::IsAlive(go->id()));
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(CoreTest, RemovingEverythingLeavesNoLiveObjects) {
    // Taken as a baseline, so whatever the fixture's own runtime already holds does not affect the
    // result.
    std::size_t before = Object::LiveCount();
    {
        // Nothing here is destroyed explicitly; leaving the block destroys the runtime, which must
        // release the root, its 50 children and their components.
        Runtime local;
        GameObject* root = GameObject::Create("Root");
        for (int i = 0; i < 50; ++i) GameObject::Create("C", root->transform())->AddComponent<Payload>();
        local.Step(1.0f / 60);
    }
    EXPECT_EQ(Object::LiveCount(), before);
}
