#include <functional>

#include "CoreTestSupport.h"
#include "platform/core/WorldChanges.h"

using namespace spool;
using namespace spool::testing;

namespace {

/// A small tree: Root > Child > Leaf, and a detached template.
struct Tree {
    Transform* root = GameObject::Create("Root")->transform();
    Transform* child = GameObject::Create("Child", root)->transform();
    Transform* leaf = GameObject::Create("Leaf", child)->transform();
    std::unique_ptr<GameObject> detached = GameObject::CreateDetached("Template");
};

struct CountedChange {
    const char* name;
    std::function<void(Tree&)> change;
};

}  // namespace

TEST_F(CoreTest, EveryChangeOfAWorldPoseActivityOrSceneMovesTheWorldCount) {
    // clang-format off
    const CountedChange kChanges[] = {
        {"own position", [](Tree& t) { t.leaf->SetLocalPosition({1, 0, 0}); }},
        {"an ancestor's rotation", [](Tree& t) { t.root->Rotate({0, 0, 30}); }},
        {"an ancestor's scale", [](Tree& t) { t.child->SetLocalScale({2, 1, 1}); }},
        {"a new parent, local pose kept", [](Tree& t) { t.leaf->SetParent(t.root, false); }},
        {"a new object", [](Tree&) { GameObject::Create("New"); }},
        {"an ancestor deactivated", [](Tree& t) { t.root->gameObject()->SetActive(false); }},
        {"an object joining the scene", [](Tree& t) { t.leaf->gameObject()->AddChild(std::move(t.detached)); }},
    };
    // clang-format on
    for (const CountedChange& c : kChanges) {
        SCOPED_TRACE(c.name);
        Tree tree;
        // Bring every matrix up to date so that the change is the only thing left to count.
        (void)tree.leaf->localToWorldMatrix();
        const std::uint64_t before = WorldChanges::count();
        c.change(tree);
        EXPECT_GT(WorldChanges::count(), before);
        DestroyImmediate(tree.root->gameObject());
    }
}

TEST_F(CoreTest, ReadingPosesAndChangingNothingLeavesTheWorldCountStill) {
    Tree tree;
    tree.root->SetPosition({1, 2, 3});
    (void)tree.leaf->localToWorldMatrix();
    const std::uint64_t before = WorldChanges::count();
    // Reads, and changes that leave every pose, activity and scene as it was.
    (void)tree.leaf->position();
    (void)tree.child->worldToLocalMatrix();
    tree.leaf->gameObject()->SetActive(true);          // already active
    tree.leaf->SetParent(tree.child);                  // already its parent
    tree.detached->transform()->localToWorldMatrix();  // outside every scene, read only
    tree.child->gameObject()->tag = "Moved";           // not a pose
    tree.root->SetPosition({1, 2, 3});                 // where it already is
    tree.child->SetLocalRotation(tree.child->localRotation());
    tree.leaf->SetLocalScale(tree.leaf->localScale());
    EXPECT_EQ(WorldChanges::count(), before);
    // A child of an inactive object stays inactive in the hierarchy when switched off itself.
    tree.root->gameObject()->SetActive(false);
    const std::uint64_t inactive = WorldChanges::count();
    tree.leaf->gameObject()->SetActive(false);
    EXPECT_EQ(WorldChanges::count(), inactive);
}

TEST_F(CoreTest, ADetachedObjectAddedUnderAParentTakesUpThePoseBelowIt) {
    Transform* parent = GameObject::Create("Parent")->transform();
    parent->SetPosition({5, 0, 0});
    auto detached = GameObject::CreateDetached("Copy");
    detached->transform()->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(detached->transform()->position(), Vector3(1, 0, 0));  // read while outside
    const std::uint64_t before = WorldChanges::count();
    GameObject* added = parent->gameObject()->AddChild(std::move(detached));
    EXPECT_EQ(added->transform()->position(), Vector3(6, 0, 0));
    EXPECT_GT(WorldChanges::count(), before);
}
