/*
 * Checks how local poses combine into world poses, how reparenting treats them, and how rotations
 * compose and read back as Euler angles. Results are compared within a tolerance because they pass
 * through float rotations.
 */
#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(CoreTest, WorldPoseComposesThroughTheHierarchy) {
    Transform* p = GameObject::Create("P")->transform();
    Transform* c = GameObject::Create("C", p)->transform();
    p->SetLocalPosition({1, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // to (0,2,0), and moves by the parent's (1,0,0) to (1,2,0).
    ExpectVec(c->position(), {1, 2, 0});
    ExpectVec(c->right(), {0, 1, 0});
    ExpectVec(c->lossyScale(), {2, 2, 2});
    // The cache follows a later change of the parent.
    p->SetLocalPosition({0, 0, 5});
    ExpectVec(c->position(), {0, 2, 5});
    ExpectVec(c->InverseTransformPoint(c->position()), {0, 0, 0});
}

TEST_F(CoreTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    Transform* p = GameObject::Create("P")->transform();
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    Transform* a = GameObject::Create("A")->transform();
    a->SetPosition({1, 2, 3});
    // With true the world pose is kept and the local one recomputed; with false, as for b below,
    // the local numbers stay and the world pose changes.
    a->SetParent(p, true);
    ExpectVec(a->position(), {1, 2, 3});
    Transform* b = GameObject::Create("B")->transform();
    b->SetLocalPosition({1, 0, 0});
    b->SetParent(p, false);
    ExpectVec(b->localPosition(), {1, 0, 0});
    ExpectVec(b->position(), p->TransformPoint({1, 0, 0}));
    EXPECT_EQ(p->childCount(), 2);
    // Children keep the order they were attached in, so b follows a until it is moved to the
    // front.
    EXPECT_EQ(p->GetChild(1), b);
    b->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), b);
}

TEST_F(CoreTest, RotateInOwnSpaceMultipliesOnTheRightAndInWorldSpaceOnTheLeft) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetLocalEulerAngles({-90, 0, 0});
    t->Rotate({0, 0, -30});  // own z
    Vector3 e = t->localEulerAngles();
    // -90 reads back as 270. At this angle y and z turn about the same axis, so the -30 about own
    // z shows up as y = 330 with z = 0.
    EXPECT_NEAR(e.x, 270, 1e-2f);
    EXPECT_NEAR(e.y, 330, 1e-2f);
    EXPECT_NEAR(e.z, 0, 1e-2f);
    Transform* w = GameObject::Create("W")->transform();
    w->SetLocalEulerAngles({90, 0, 0});
    w->Rotate({0, 90, 0}, Space::World);
    // The x turn acts first and the world y turn last, which puts the y rotation on the left of
    // the product.
    ExpectVec(w->forward(), math::Euler(0, 90, 0) * (math::Euler(90, 0, 0) * math::kForward));
}

TEST_F(CoreTest, ANegativeZRotationReadsBackAs270) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetLocalEulerAngles({0, 0, -90});
    EXPECT_NEAR(t->localEulerAngles().z, 270, 1e-3f);
    // Without a parent the world angles equal the local ones, so both give -90 + 360 = 270.
    EXPECT_NEAR(t->eulerAngles().z, 270, 1e-3f);
}
