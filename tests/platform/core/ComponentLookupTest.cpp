// Component lookups by type: the cached casts answer as dynamic_cast does, whole-scene searches
// follow components joining and leaving, and a component waiting for its Start gets it on the
// first frame it is active, whichever way it became active.
#include <algorithm>
#include <memory>

#include "CoreTestSupport.h"
#include "platform/core/ComponentType.h"

using namespace spool;
using namespace spool::testing;

namespace {

/// An interface that sits after the Component part in a class, so its pointer differs.
class Tagged {
public:
    // Makes the class polymorphic, which dynamic_cast needs when it starts from a Tagged pointer.
    virtual ~Tagged() = default;
    int mark = 7;
};
// Has no Tagged part, so casting it to Tagged must give null on the first lookup and on the
// repeated one.
class Plain : public Component {};
class TaggedComponent : public Component, public Tagged {};
class DerivedTagged final : public TaggedComponent {};
/// Interface first: the Component part is the one that is not at the start.
class TaggedFirst : public Tagged, public Component {};

template <class T>
void ExpectSameAsDynamicCast(Component* c) {
    // The pointers are compared as addresses, so a cast that recognises the type but applies the
    // wrong offset to reach T fails too.
    EXPECT_EQ(ComponentType::Cast<T>(c), dynamic_cast<T*>(c));
    EXPECT_EQ(ComponentType::Cast<T>(c), dynamic_cast<T*>(c)) << "second, cached lookup";
    EXPECT_EQ(ComponentType::Cast<const T>(static_cast<const Component*>(c)), dynamic_cast<const T*>(c));
}

}  // namespace

TEST_F(CoreTest, CachedCastsAnswerAsDynamicCastForBasesInterfacesAndUnrelatedTypes) {
    GameObject* go = GameObject::Create("A");
    // Order matters here: the type comparisons at the end of the test use index 2 for
    // TaggedComponent and index 3 for DerivedTagged.
    const std::vector<Component*> components = {go->transform(), go->AddComponent<Plain>(),
                                                go->AddComponent<TaggedComponent>(), go->AddComponent<DerivedTagged>(),
                                                go->AddComponent<TaggedFirst>()};
    for (Component* c : components) {
        // Dereferencing gives the name of the object's dynamic type, so a failure shows which of
        // the five components it came from.
        SCOPED_TRACE(typeid(*c).name());
        ExpectSameAsDynamicCast<Tagged>(c);
        ExpectSameAsDynamicCast<TaggedComponent>(c);
        ExpectSameAsDynamicCast<DerivedTagged>(c);
        ExpectSameAsDynamicCast<Plain>(c);
        ExpectSameAsDynamicCast<Transform>(c);
        EXPECT_EQ(ComponentType::Cast<Component>(c), c);
    }
    EXPECT_EQ(ComponentType::Cast<Tagged>(static_cast<Component*>(nullptr)), nullptr);
    // Reads a field through the looked-up pointer; an unadjusted address would not land on the 7
    // stored in the Tagged part.
    EXPECT_EQ(go->GetComponent<Tagged>()->mark, 7);
    // TaggedComponent, DerivedTagged and TaggedFirst count; Transform and Plain do not.
    EXPECT_EQ(go->GetComponents<Tagged>().size(), 3u);
    // The type identity belongs to the class, not the instance or its object. The next check shows
    // that it is the exact class: a DerivedTagged differs from its own base.
    EXPECT_EQ(ComponentType::Of(*components[2]), ComponentType::Of(*GameObject::Create("B")->AddComponent<TaggedComponent>()));
    EXPECT_NE(ComponentType::Of(*components[2]), ComponentType::Of(*components[3]));
}

TEST_F(CoreTest, SceneSearchesFollowComponentsJoiningLeavingAndChangingActivity) {
    GameObject* a = GameObject::Create("A");
    auto* first = a->AddComponent<TaggedComponent>();
    EXPECT_EQ(FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{first}));
    GameObject* b = GameObject::Create("B");
    auto* second = b->AddComponent<TaggedFirst>();
    EXPECT_EQ(FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{first, second}));
    // The component stays in the scene but leaves the default search; passing true brings inactive
    // ones back in, still in the order they were added.
    a->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{second}));
    EXPECT_EQ(FindObjectsOfType<Tagged>(true), (std::vector<Tagged*>{first, second}));
    EXPECT_EQ(FindObjectOfType<Tagged>(), second);
    // With second gone and first still on an inactive object, the default search has nothing left,
    // while the inclusive one keeps first.
    DestroyImmediate(second);
    EXPECT_TRUE(FindObjectsOfType<Tagged>().empty());
    EXPECT_EQ(FindObjectsOfType<Tagged>(true), (std::vector<Tagged*>{first}));
    {
        // A runtime made later (even at the same address as an earlier one) sees only its own.
        Runtime inner;
        EXPECT_TRUE(FindObjectsOfType<Tagged>(true).empty());
        GameObject::Create("C")->AddComponent<DerivedTagged>();
        EXPECT_EQ(FindObjectsOfType<Tagged>(true).size(), 1u);
    }
    // Once the inner runtime is destroyed, searches answer for the fixture's runtime again, with
    // its contents unchanged.
    EXPECT_EQ(FindObjectsOfType<Tagged>(true), (std::vector<Tagged*>{first}));
}

TEST_F(CoreTest, AComponentWaitingForItsStartGetsItOnTheFirstFrameItIsActive) {
    // Keeps physics steps out of the journal: four ways of five frames at 1/60 s add up to a third
    // of a second, below one step.
    rt.time().fixedDeltaTime = 1.0f;
    struct Way {
        const char* name;
        // Both steps take all three pointers so that every lambda fits one signature; they must
        // stay captureless to convert to plain function pointers.
        void (*hold)(GameObject* go, GameObject* parent, Recorder* r);
        void (*release)(GameObject* go, GameObject* parent, Recorder* r);
    };
    const Way ways[] = {
        {"object activated", [](GameObject* go, GameObject*, Recorder*) { go->SetActive(false); },
         [](GameObject* go, GameObject*, Recorder*) { go->SetActive(true); }},
        {"parent activated", [](GameObject*, GameObject* p, Recorder*) { p->SetActive(false); },
         [](GameObject*, GameObject* p, Recorder*) { p->SetActive(true); }},
        {"moved out from under an inactive parent",
         [](GameObject*, GameObject* p, Recorder*) { p->SetActive(false); },
         [](GameObject* go, GameObject*, Recorder*) { go->transform()->SetParent(nullptr); }},
        {"component enabled", [](GameObject*, GameObject*, Recorder* r) { r->SetEnabled(false); },
         [](GameObject*, GameObject*, Recorder* r) { r->SetEnabled(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameObject* parent = GameObject::Create("P");
        GameObject* go = GameObject::Create("A", parent->transform());
        Recorder* r = AddRecorder(go, way.name);
        // Must come before any frame is stepped, or Start would already have run and nothing would
        // be waiting.
        way.hold(go, parent, r);
        Frames(3);
        // Drops the calls made so far. A Start that wrongly ran during the three held frames is
        // lost here, so the later count would be 0 instead of 1.
        Journal().clear();
        way.release(go, parent, r);
        Frames(1);
        // Stops the test before back() is called on an empty vector, which is undefined.
        ASSERT_FALSE(Journal().empty());
        EXPECT_EQ(Journal().back(), std::string(way.name) + ".Update");
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), std::string(way.name) + ".Start"), 1);
        // Both are destroyed because in the third way go has left its parent and would outlive it.
        // The frame after this carries out the removal, so the next way starts without them.
        Destroy(parent);
        Destroy(go);
        Frames(1);
    }
}
