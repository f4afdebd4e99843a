/*
 * Checks when renderers and mesh filters share an asset and when they get a copy of their own.
 * Shared getters return the very object that was assigned, while materials(), material() and
 * mesh() copy it on first access and return that copy from then on. Each test compares pointers to
 * tell a copy from the original, then often writes through one handle and reads through another.
 * Assigning a shared asset again ends the ownership, so the next access copies once more.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace spool;

namespace {

struct MaterialInstanceTest : ::testing::Test {
    Runtime rt;
    std::shared_ptr<Material> face = std::make_shared<Material>("Lit", Color(1, 0, 0));
    std::shared_ptr<Material> back = std::make_shared<Material>("Lit", Color(0, 0, 1));

    // Slot 0 holds face and slot 1 back. Every renderer made in a test gets these same two
    // objects, so an edit to one in place shows in all of them.
    MeshRenderer* MakeRenderer(const char* name) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetSharedMaterials({face, back});
        return r;
    }
};

}  // namespace

TEST_F(MaterialInstanceTest, SharedMaterialsAreTheSameObjectsInEveryRenderer) {
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    a->sharedMaterials()[0]->color = Color(0, 1, 0);
    EXPECT_EQ(b->sharedMaterials()[0], face);
    EXPECT_EQ(b->sharedMaterial()->color, Color(0, 1, 0));
}

TEST_F(MaterialInstanceTest, ReadingMaterialsMakesOwnCopiesOnceAndReturnsThemThereafter) {
    face->name = "Face";
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    auto first = a->materials();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], face);
    EXPECT_NE(first[1], back);
    EXPECT_EQ(first[0]->name, "Face (Instance)");
    EXPECT_EQ(a->materials(), first);          // no second copy
    EXPECT_EQ(a->sharedMaterial(), first[0]);  // sharedMaterial now reads the instance
    // Written to the instance, so neither the original nor the other renderer may change.
    first[0]->color = Color(0, 1, 0);
    EXPECT_EQ(face->color, Color(1, 0, 0));
    EXPECT_EQ(b->sharedMaterial(), face);
}

TEST_F(MaterialInstanceTest, MaterialCopiesOnlyTheFirstSlot) {
    MeshRenderer* a = MakeRenderer("A");
    auto m = a->material();
    EXPECT_NE(m, face);
    EXPECT_EQ(a->material(), m);
    // Slot 1 still holds the shared object, because material() copies slot 0 alone.
    EXPECT_EQ(a->sharedMaterials()[1], back);
}

TEST_F(MaterialInstanceTest, WritingBackOwnInstancesKeepsThemOwnAndSharedOnesAreCopiedAgain) {
    MeshRenderer* a = MakeRenderer("A");
    auto own = a->materials();
    own[1] = back;  // the palette's shared material goes into slot 1
    // The renderer has to recognise its own instance in slot 0 and take back as shared in slot 1,
    // so ownership is kept for each slot.
    a->SetMaterials(own);
    EXPECT_EQ(a->sharedMaterials()[0], own[0]);
    EXPECT_EQ(a->sharedMaterials()[1], back);
    auto again = a->materials();
    EXPECT_EQ(again[0], own[0]);  // still this renderer's instance
    EXPECT_NE(again[1], back);    // the shared one is copied on access
}

TEST_F(MaterialInstanceTest, AssigningSharedMaterialsDropsTheInstancesAndAnotherReadCopiesAfresh) {
    MeshRenderer* a = MakeRenderer("A");
    auto own = a->materials();
    a->SetSharedMaterials({face, back});
    EXPECT_EQ(a->sharedMaterial(), face);
    auto fresh = a->materials();
    EXPECT_NE(fresh[0], face);
    // own still holds the old instances, so a new copy cannot land at the same address and pass
    // for the old one.
    EXPECT_NE(fresh[0], own[0]);
}

TEST_F(MaterialInstanceTest, AnInstanceFromAnotherRendererIsNotOwnedByThisOne) {
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");
    auto fromA = a->material();
    // Ownership belongs to the renderer that made the copy. To b this instance is a shared
    // material like any other.
    b->SetMaterial(fromA);
    EXPECT_EQ(b->sharedMaterial(), fromA);
    EXPECT_NE(b->material(), fromA);  // b copies it rather than sharing a's instance
}

TEST_F(MaterialInstanceTest, ARendererWithoutMaterialsReturnsNoMaterial) {
    auto* r = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
    // With no slots there is nothing to copy, so the result is null and not a new default
    // material.
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    EXPECT_TRUE(r->materials().empty());
}

TEST(MaterialTest, QueueFollowsAlphaUnlessSetAndUnsetFloatsReadZero) {
    Material m("Unlit", Color(1, 1, 1, 1));
    EXPECT_FALSE(m.isTransparent());
    m.color.a = 0.5f;
    EXPECT_TRUE(m.isTransparent());
    // Alpha is still 0.5 here, so an explicit queue wins over what the colour suggests.
    m.renderQueue = int(RenderQueue::Geometry);
    EXPECT_FALSE(m.isTransparent());
    EXPECT_EQ(m.GetFloat("_Fill"), 0.0f);
    m.SetFloat("_Fill", 0.25f);
    EXPECT_EQ(m.GetFloat("_Fill"), 0.25f);
    // A clone carries over the floats that were set; a lost one would read 0.
    EXPECT_EQ(m.CloneInstance()->GetFloat("_Fill"), 0.25f);
}

TEST(MeshFilterTest, MeshGivesTheFilterItsOwnCopyOnFirstAccess) {
    Runtime rt;
    auto shared = std::make_shared<Mesh>();
    shared->name = "Part4";
    shared->vertices = {{0, 0, 0}};
    auto* a = GameObject::Create("A")->AddComponent<MeshFilter>();
    auto* b = GameObject::Create("B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(shared);
    b->SetSharedMesh(shared);
    std::shared_ptr<Mesh> own = a->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Part4");  // lengths are read from mesh names
    EXPECT_EQ(a->mesh(), own);
    EXPECT_EQ(a->sharedMesh(), own);
    own->vertices[0] = {1, 2, 3};
    EXPECT_EQ(b->sharedMesh()->vertices[0], Vector3(0, 0, 0));
    // Assigning a shared mesh gives up the copy, even though it is the mesh that copy was made
    // from.
    a->SetSharedMesh(shared);
    EXPECT_FALSE(a->ownsMesh());
    EXPECT_NE(a->mesh(), shared);
}
