/*
 * Runs the component, name, tag and type searches over one small tree in which B is switched off,
 * so that B and B1 are both inactive. Each node carries a Marker numbered in depth-first order,
 * which lets a list of values show both what was found and in which order. The last test covers
 * objects that are not in a scene yet.
 */
#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {
struct Marker : Component {
    int value = 0;
};
// Derives from Marker, so a search for Marker matches it too, while a search for Special ignores
// plain markers.
struct Special : Marker {};

// Root(1) ─┬─ A(2) ── A1(3)
//          ├─ B(4, inactive) ── B1(5)
//          └─ C(6)
struct Tree {
    GameObject *root, *a, *a1, *b, *b1, *c;
};

Tree MakeTree() {
    Tree t;
    t.root = GameObject::Create("Root");
    t.a = GameObject::Create("A", t.root->transform());
    t.a1 = GameObject::Create("A1", t.a->transform());
    t.b = GameObject::Create("B", t.root->transform());
    t.b1 = GameObject::Create("B1", t.b->transform());
    t.c = GameObject::Create("C", t.root->transform());
    int v = 1;
    // The list must stay in depth-first order, since the expected values 1 to 6 rely on it.
    for (GameObject* g : {t.root, t.a, t.a1, t.b, t.b1, t.c}) g->AddComponent<Marker>()->value = v++;
    // Only B's own flag changes; B1 becomes inactive through its parent.
    t.b->SetActive(false);
    return t;
}

std::vector<int> Values(const std::vector<Marker*>& ms) {
    std::vector<int> v;
    for (auto* m : ms) v.push_back(m->value);
    return v;
}
}  // namespace

TEST_F(CoreTest, ChildrenSearchesWalkDepthFirstOwnObjectFirstAndSkipInactiveByDefault) {
    Tree t = MakeTree();
    EXPECT_EQ(Values(t.root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(Values(t.root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.root->GetComponentInChildren<Marker>()->value, 1);
    // The starting object gets no exemption: B is inactive, so its own marker is skipped as well.
    EXPECT_EQ(t.b->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(t.b->GetComponentInChildren<Marker>(true)->value, 4);
}

TEST_F(CoreTest, ParentSearchesStartAtTheObjectItself) {
    Tree t = MakeTree();
    EXPECT_EQ(t.a1->GetComponentInParent<Marker>()->value, 3);
    // Nearest first: A1, then A, then Root.
    EXPECT_EQ(Values(t.a1->GetComponentsInParent<Marker>()), (std::vector<int>{3, 2, 1}));
    t.a1->AddComponent<Special>()->value = 9;
    EXPECT_EQ(t.a1->GetComponentInParent<Special>()->value, 9);
    // The Special sits below Root, and a parent search only goes upwards.
    EXPECT_EQ(t.root->GetComponentInParent<Special>(), nullptr);
    EXPECT_EQ(t.b1->GetComponentInParent<Marker>()->value, 1);  // skips the inactive B1 and B
    EXPECT_EQ(t.b1->GetComponentInParent<Marker>(true)->value, 5);
}

TEST_F(CoreTest, FindByNameTagAndTypeSeeOnlyActiveObjects) {
    Tree t = MakeTree();
    t.a1->tag = "Line";
    t.b1->tag = "Line";
    t.c->tag = "Line";
    EXPECT_EQ(GameObject::FindWithTag("Line"), t.a1);
    // B1 has the tag too but is left out for being inactive.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Line"), (std::vector<GameObject*>{t.a1, t.c}));
    EXPECT_EQ(GameObject::Find("B1"), nullptr);
    EXPECT_EQ(GameObject::Find("C"), t.c);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 6u);
    // A path lookup does reach inactive objects, unlike GameObject::Find above. The path is
    // relative to the transform it starts from, whereas Path() begins with the root's name.
    EXPECT_EQ(t.root->transform()->Find("B/B1"), t.b1->transform());
    EXPECT_EQ(t.b1->transform()->Path(), "Root/B/B1");
}

TEST_F(CoreTest, DetachedTemplatesAreFoundByNoSearchAndGetNoLifecycle) {
    auto templ = GameObject::CreateDetached("Template");
    templ->tag = "Line";
    templ->AddComponent<Recorder>("t");
    // Gives a wrongly registered template the chance to record Start or Update.
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(GameObject::FindWithTag("Line"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
    // Once it joins the scene it is a live object like any other.
    GameObject* live = rt.activeScene().AddRoot(std::move(templ));
    // The Awake and OnEnable held back when the component was added run on joining.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(GameObject::FindWithTag("Line"), live);
}
