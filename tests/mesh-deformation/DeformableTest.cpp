// Deformables in a scene: the list operations, the bend deformer's properties and fold vectors,
// and the per-frame update (which elements act, frames, culling, normals, bounds, mesh swaps).
#include <gtest/gtest.h>

#include <functional>

#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/DeformableSystem.h"
#include "mesh-deformation/ReferenceDeformation.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/FieldCollector.h"
#include "platform/serialize/Instantiate.h"
#include "tests/mesh-deformation/DeformTestSupport.h"

namespace spool {
namespace {

/// Shows a mesh like a mesh filter with its renderer.
class TestTarget : public Component, public DeformTarget {
public:
    // The slot the Deformable reads its source from and puts its drawn mesh into; tests look here
    // to see what is shown.
    std::shared_ptr<Mesh> mesh;
    // Tests set this to play the part of the camera: false makes the part culled under the
    // DontUpdate mode.
    bool visible = true;
    std::shared_ptr<Mesh> shownMesh() const override { return mesh; }
    void ShowMesh(std::shared_ptr<Mesh> m) override { mesh = std::move(m); }
    bool isVisible() const override { return visible; }
    // The target is its own renderer, so GetRenderer() on a part from MakePart gives the
    // TestTarget itself.
    Component* renderer() override { return this; }
};

/// A curve-displace deformer of a derived kind, which DeactivateDisplaces must leave alone.
class SpecialDisplace : public CurveDisplaceDeformer {};

// Each test gets a Runtime of its own for its objects. One test expects a registered count of
// exactly zero, so parts must not outlive the test that made them.
class DeformableTest : public ::testing::Test {
protected:
    Runtime rt;

    // The order matters: the target and its mesh are in place before the Deformable is added,
    // since the Deformable takes its source from there and tests read GetOriginalMesh() and
    // GetMesh() before the first update.
    Deformable* MakePart(const char* name, std::shared_ptr<Mesh> mesh = testing::MakeRibbon(3, 30)) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<TestTarget>()->mesh = std::move(mesh);
        return go->AddComponent<Deformable>();
    }
    // Each deformer gets a game object of its own, so that its transform, which serves as the axis
    // frame by default, can be moved without moving the part.
    template <class T>
    T* MakeDeformer(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<T>();
    }
    static TestTarget* TargetOf(Deformable* d) { return d->gameObject()->GetComponent<TestTarget>(); }
    // Gives the flags in list order, so that one comparison checks the length, the order and the
    // state of the whole list.
    static std::vector<bool> ActiveFlags(const Deformable* d) {
        std::vector<bool> flags;
        for (const auto& e : d->deformerElements) flags.push_back(e.active);
        return flags;
    }
    static std::vector<const Deformer*> Listed(const Deformable* d) {
        std::vector<const Deformer*> list;
        for (const auto& e : d->deformerElements) list.push_back(e.component.get());
        return list;
    }
};

using Flags = std::vector<bool>;
using List = std::vector<const Deformer*>;

// The list goes b, a, a, b with flags on, on, on, off. Switching a off must reach both of its
// elements, switching b on must reach the last one, and removing a must leave two elements of b
// rather than stop at the first match.
TEST_F(DeformableTest, ADeformerAddedTwiceIsDeactivatedAndRemovedInBothElements) {
    Deformable* part = MakePart("part");
    auto* a = MakeDeformer<BendDeformer>("a");
    auto* b = MakeDeformer<BendDeformer>("b");
    part->AddDeformer(b, true);
    part->AddDeformer(a, true);
    part->AddDeformer(a, true);
    part->AddDeformer(b, false);
    part->DeactivateDeformer(a);
    EXPECT_EQ(ActiveFlags(part), (Flags{true, false, false, false}));
    part->ActivateDeformer(b);
    EXPECT_EQ(ActiveFlags(part), (Flags{true, false, false, true}));
    part->RemoveDeformer(a);
    EXPECT_EQ(Listed(part), (List{b, b}));
    // The deformer was just removed and is listed again here: the whole list is replaced by one
    // element, with the flag given.
    part->SetOnlyDeformer(a, false);
    EXPECT_EQ(Listed(part), (List{a}));
    EXPECT_EQ(ActiveFlags(part), (Flags{false}));
    part->ClearAllDeformers();
    EXPECT_TRUE(part->deformerElements.empty());
}

// The second argument means different things: for ActivateDeformer with an array it is a deformer
// to exclude, while for ActivateDeformers and the array form of DeactivateDeformer it is a second
// part that gets the same change.
TEST_F(DeformableTest, ArrayFormsActivateAndDeactivateInOrderHereAndOnTheSecondaryPart) {
    Deformable* part = MakePart("part");
    Deformable* secondary = MakePart("secondary");
    auto* c1 = MakeDeformer<CurveDisplaceDeformer>("c1");
    auto* c2 = MakeDeformer<CurveDisplaceDeformer>("c2");
    auto* other = MakeDeformer<CurveDisplaceDeformer>("other");
    for (Deformable* d : {part, secondary})
        for (Deformer* c : {static_cast<Deformer*>(c1), static_cast<Deformer*>(c2)}) d->AddDeformer(c, false);
    const std::vector<CurveDisplaceDeformer*> curves = {c1, c2};

    part->ActivateDeformer(curves, other);  // exclude not in the array: all on
    EXPECT_EQ(ActiveFlags(part), (Flags{true, true}));
    // Both elements were on before this call and c2 ends up off, so the excluded deformer is
    // switched off, not merely left as it was.
    part->ActivateDeformer(curves, c2);
    EXPECT_EQ(ActiveFlags(part), (Flags{true, false}));

    part->ActivateDeformers(curves, secondary);
    EXPECT_EQ(ActiveFlags(part), (Flags{true, true}));
    EXPECT_EQ(ActiveFlags(secondary), (Flags{true, true}));
    // With a null second part just this part's list changes; the secondary keeps the flags it got
    // from the call before.
    part->DeactivateDeformer(curves, nullptr);
    EXPECT_EQ(ActiveFlags(part), (Flags{false, false}));
    EXPECT_EQ(ActiveFlags(secondary), (Flags{true, true}));
    // The array may also hold Ref handles instead of raw pointers. It names c2 alone, so c1 stays
    // on in the secondary part.
    const std::vector<Ref<CurveDisplaceDeformer>> refs = {c2};
    part->DeactivateDeformer(refs, secondary);
    EXPECT_EQ(ActiveFlags(secondary), (Flags{true, false}));
}

// Of the six active elements just tower may go off. The match is on the exact kind, so the derived
// SpecialDisplace stays on like the bend and the twist, and keep is spared as the argument.
TEST_F(DeformableTest, DeactivateDisplacesLeavesOtherKindsSubtypesTheExcludedAndEmptyElements) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    auto* twist = MakeDeformer<TwistDeformer>("twist");
    auto* keep = MakeDeformer<CurveDisplaceDeformer>("keep");
    auto* tower = MakeDeformer<CurveDisplaceDeformer>("tower");
    auto* special = MakeDeformer<SpecialDisplace>("special");
    auto* gone = MakeDeformer<CurveDisplaceDeformer>("gone");
    for (Deformer* d : std::initializer_list<Deformer*>{bend, twist, keep, tower, special, gone})
        part->AddDeformer(d, true);
    // Destroying the object empties the reference in the list while the element remains, so the
    // loop over the elements has to cope with an empty one and leave its flag on.
    DestroyImmediate(gone->gameObject());
    part->DeactivateDisplaces(keep);
    EXPECT_EQ(ActiveFlags(part), (Flags{true, true, true, false, true, true}));
    EXPECT_EQ(part->deformerElements.size(), 6u);  // the emptied element stays listed
}

// A setter stops at the other bound instead of pushing it away. With the bottom at 0.2, a top of
// 0.1 becomes 0.2; with the top at 0.9, a bottom of 1.5 becomes 0.9.
TEST_F(DeformableTest, BendBoundsNeverCross) {
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->SetBottom(0.2f);
    bend->SetTop(0.1f);
    EXPECT_EQ(bend->Top(), 0.2f);
    bend->SetTop(0.9f);
    bend->SetBottom(1.5f);
    EXPECT_EQ(bend->Bottom(), 0.9f);
    bend->SetAngle(37);
    EXPECT_EQ(bend->Angle(), 37);
}

TEST_F(DeformableTest, BendAxisDefaultsToItsOwnTransform) {
    auto* bend = MakeDeformer<BendDeformer>("bend");
    // This must be checked before Axis() is called, because that call fills the empty field with
    // the bend's own transform, as the two checks below show.
    EXPECT_FALSE(bend->axis);
    EXPECT_EQ(bend->Axis(), bend->transform());
    EXPECT_EQ(bend->axis.get(), bend->transform());
    Transform* other = GameObject::Create("axis")->transform();
    bend->SetAxis(other);
    EXPECT_EQ(bend->Axis(), other);
}

TEST_F(DeformableTest, FoldVectorsPointAlongTheBendAndTowardsItsParent) {
    auto* lonely = MakeDeformer<BendDeformer>("lonely");
    // Without a parent there is nothing to point at, and both forms give the zero vector instead
    // of failing.
    EXPECT_EQ(lonely->GetMainFoldVector(true), Vector3(0));
    EXPECT_EQ(lonely->GetMainFoldVector(5.0f), Vector3(0));

    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({2, 3, 4});
    auto* bend = MakeDeformer<BendDeformer>("bend", parent->transform());
    bend->transform()->SetPosition({3, 3, 1});
    // The vector runs from the bend to its parent: (2, 3, 4) − (3, 3, 1) = (−1, 0, 3). A true flag
    // sets z to 0, false keeps the 3, and a float takes the place of z, so the type of the
    // argument chooses the form.
    EXPECT_EQ(bend->GetMainFoldVector(true), Vector3(-1, 0, 0));
    EXPECT_EQ(bend->GetMainFoldVector(false), Vector3(-1, 0, 3));
    EXPECT_EQ(bend->GetMainFoldVector(7.0f), Vector3(-1, 0, 7));

    bend->transform()->SetRotation(math::Euler(0, 30, 45));  // x axis turned and tilted out of the board
    const Vector3 right = bend->transform()->right();
    EXPECT_EQ(bend->GetMyFoldVector(false), right);
    // Flattening just drops z; the result is not brought back to unit length, so it is shorter
    // than the right vector whenever that leaves the board plane.
    EXPECT_EQ(bend->GetMyFoldVector(true), Vector3(right.x, right.y, 0));
    // Guards the check above: if this rotation left z at 0, the flattened and the full vector
    // would be the same and the comparison would prove nothing.
    EXPECT_NE(right.z, 0.0f);
}

TEST_F(DeformableTest, TheFoldMarkRendererIsFoundOnTheFirstFrameAndToggled) {
    GameObject* go = GameObject::Create("hinge bend");
    auto* mark = go->AddComponent<MeshRenderer>();
    auto* bend = go->AddComponent<BendDeformer>();
    // The reference to the renderer is filled during the first frame, so ToggleMesh is tried after
    // a step and not straight after AddComponent.
    rt.Step(1.0f / 60);
    EXPECT_EQ(bend->meshRenderer.get(), mark);
    bend->ToggleMesh(false);
    EXPECT_FALSE(mark->enabled());
    bend->ToggleMesh(true);
    EXPECT_TRUE(mark->enabled());
}

/// Writes a float field the way the serializer does: describe lists it, then the value goes
/// straight to the field's address.
void WriteAsSerializer(Component& component, std::string_view field, float value) {
    std::vector<FieldCollector::Entry> fields;
    FieldCollector collect(fields);
    // The entries hold the addresses of the component's own fields, so a write through them
    // changes the live object without passing through a setter or an assignment operator.
    component.describe(collect);
    // The named field has to be a float, because its address is cast to one. A name that matches
    // no entry changes nothing and reports nothing, so a misspelt name shows up just as a failing
    // check in the calling test.
    for (const FieldCollector::Entry& e : fields)
        if (e.name == field) *static_cast<float*>(e.field.value) = value;
}

// Computes the result independently of the tested update: the steps are built in the order given,
// relative to the part's current transform, and run in double precision over the source mesh. It
// ignores the element flags, so the caller must list exactly the deformers that should act.
std::vector<Vector3> Expected(const Deformable* part, const std::vector<const Deformer*>& acting) {
    std::vector<DeformStep> steps;
    for (const Deformer* d : acting) {
        steps.emplace_back();
        // BuildStep fills the step just appended. It needs the part's transform because a step
        // relates the deformer's axis frame to the mesh, so moving either of them changes the
        // result.
        d->BuildStep(*part->transform(), steps.back());
    }
    std::vector<Vector3> out;
    ReferenceDeformation<double>::Run(steps, part->GetOriginalMesh()->vertices, out);
    return out;
}

// The drawn mesh is computed in single precision and the reference in double, hence a tolerance
// instead of equality. A failed ASSERT leaves this helper but not the test that called it, so the
// checks after the call still run.
void ExpectClose(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) ASSERT_LT(glm::length(actual[i] - expected[i]), 1e-4f) << i;
}

TEST_F(DeformableTest, AnUpdateRebuildsTheDrawnMeshFromTheSourceThroughTheActingDeformersInOrder) {
    Deformable* part = MakePart("part");
    part->transform()->SetPosition({1, 2, 0});
    part->transform()->SetRotation(math::Euler(0, 0, 15));
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->transform()->SetPosition({2.5f, 2, -0.025f});
    bend->transform()->SetRotation(math::Euler(270, 0, 0));
    bend->angle = 180;
    bend->SetTop(0.1257f);
    auto* twist = MakeDeformer<TwistDeformer>("twist");
    twist->endAngle = 90;
    twist->transform()->SetRotation(math::Euler(0, 90, 0));
    twist->transform()->SetPosition({3, 2, 0});
    part->AddDeformer(bend, true);
    part->AddDeformer(twist, true);
    // A copy of the values, not a reference to the mesh, so that the check at the end would notice
    // an update writing into the source.
    const std::vector<Vector3> source = part->GetOriginalMesh()->vertices;

    // The drawn mesh is put into the target as soon as the part is set up, before the first
    // update.
    EXPECT_EQ(TargetOf(part)->mesh, part->GetMesh());
    EXPECT_EQ(part->GetCurrentMesh(), part->GetMesh());
    // Had an update started from the drawn vertices, the second pass would bend an already bent
    // strip, and the result would miss the single application that Expected computes.
    for (int frame = 0; frame < 3; ++frame) DeformableSystem::UpdateAll();  // nothing carries over
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend, twist}));
    EXPECT_EQ(part->GetOriginalMesh()->vertices, source);

    // Works on a copy, so that recomputing normals and bounds from the deformed vertices does not
    // overwrite the values under test.
    Mesh check = *part->GetMesh();
    check.RecalculateNormals();
    check.RecalculateBounds();
    for (size_t i = 0; i < check.normals.size(); ++i)
        EXPECT_LT(glm::length(part->GetMesh()->normals[i] - check.normals[i]), 1e-5f);
    EXPECT_EQ(part->GetMesh()->bounds, check.bounds);
}

// There are three ways to silence a deformer at the deformer itself. Each must act on both parts
// that share it, while their lists keep the element and its active flag, so that switching it back
// on needs no change to the parts.
TEST_F(DeformableTest, ASwitchedOffDeformerIsSilentOnEveryPartButStaysListed) {
    Deformable* a = MakePart("a");
    Deformable* b = MakePart("b");
    auto* curve = MakeDeformer<CurveDisplaceDeformer>("curve");
    curve->curve = AnimationCurve::Linear(0, 0, 1, 1);
    curve->transform()->SetRotation(math::Euler(0, 90, 0));  // its z runs along the parts' x
    for (Deformable* d : {a, b}) d->AddDeformer(curve, true);

    // The deformer is passed in as an argument because these are plain function pointers, to which
    // a lambda converts just when it captures nothing.
    struct Switch {
        const char* name;
        void (*off)(CurveDisplaceDeformer*);
        void (*on)(CurveDisplaceDeformer*);
    };
    const Switch switches[] = {
        {"object inactive", [](CurveDisplaceDeformer* c) { c->gameObject()->SetActive(false); },
         [](CurveDisplaceDeformer* c) { c->gameObject()->SetActive(true); }},
        {"component disabled", [](CurveDisplaceDeformer* c) { c->SetEnabled(false); },
         [](CurveDisplaceDeformer* c) { c->SetEnabled(true); }},
        {"update flag off", [](CurveDisplaceDeformer* c) { c->update = false; },
         [](CurveDisplaceDeformer* c) { c->update = true; }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        s.off(curve);
        DeformableSystem::UpdateAll();
        for (Deformable* d : {a, b}) {
            // Exact equality is meant: with no acting deformer the drawn vertices are the source
            // values themselves, without rounding from a pass through an axis frame.
            EXPECT_EQ(d->GetMesh()->vertices, d->GetOriginalMesh()->vertices);
            EXPECT_EQ(Listed(d), (List{curve}));
            EXPECT_EQ(ActiveFlags(d), (Flags{true}));
        }
        s.on(curve);
        DeformableSystem::UpdateAll();
        // Shows that the curve does move vertices when it is on; without this the equality above
        // would also hold for a deformer that has no effect.
        for (Deformable* d : {a, b}) EXPECT_NE(d->GetMesh()->vertices, d->GetOriginalMesh()->vertices);
    }
    // Here the element's flag is cleared instead of the deformer being switched off, which gives
    // the same undeformed result for this part.
    a->DeactivateDeformer(curve);
    DeformableSystem::UpdateAll();
    EXPECT_EQ(a->GetMesh()->vertices, a->GetOriginalMesh()->vertices);
}

TEST_F(DeformableTest, TheCurveIsSampledBeforeEachUpdateAndItsValueAtOneIsNeverRead) {
    Deformable* part = MakePart("part", testing::MakeRibbon(1, 4));
    auto* curve = MakeDeformer<CurveDisplaceDeformer>("curve");
    // Flat at 2 up to 31/32, then a step to 1000 at time 1: only the samples at k/32 count.
    curve->curve.Edit().keys = {{0, 2, 0, 0}, {31.0f / 32, 2, 0, 0}, {1, 1000, 0, 0}};
    // The lookup runs at 31·t over the samples, so t = 1 reads sample 31, which was taken at 31/32
    // where the curve is still 2. Reading the curve itself at 1 would give 1000.
    curve->offset = 1;  // every vertex reads t = 1 or more
    part->AddDeformer(curve, true);
    DeformableSystem::UpdateAll();
    ASSERT_TRUE(curve->samples());
    EXPECT_EQ(curve->samples()->samples[31], 2.0f);
    const auto& source = part->GetOriginalMesh()->vertices;
    // Each vertex is raised by exactly 2, the value of the last sample; x and z are left to the
    // other tests.
    for (size_t i = 0; i < source.size(); ++i) EXPECT_EQ(part->GetMesh()->vertices[i].y, source[i].y + 2.0f);

    // Editing through Edit() has to be noticed without assigning a new curve to the deformer. Key
    // 1 sits at 31/32, the time of sample 31, so that sample must follow it to 3.
    curve->curve.Edit().keys[1].value = 3;  // a changed curve is seen in the next update
    // The wrap mode is stored along with the samples, so it must be refreshed by the same update.
    curve->curve.Edit().postWrapMode = WrapMode::Loop;
    DeformableSystem::UpdateAll();
    EXPECT_EQ(curve->samples()->postWrap, WrapMode::Loop);
    EXPECT_NEAR(curve->samples()->samples[31], 3.0f, 1e-6f);

    curve->curve.Edit().keys.clear();  // a curve without keys does nothing
    DeformableSystem::UpdateAll();
    EXPECT_EQ(part->GetMesh()->vertices, source);
}

TEST_F(DeformableTest, UpdateModeCullingAndRecalculationSettingsAreObeyed) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->transform()->SetRotation(math::Euler(0, 0, -90));  // its y runs along the part
    bend->angle = 90;
    part->AddDeformer(bend, true);
    // The mesh version serves as a trace of writes: an equal version means the update left the
    // drawn mesh alone, a greater one that it was written again.
    const auto drawnVersion = [&] { return part->GetMesh()->version; };

    TargetOf(part)->visible = false;
    auto before = drawnVersion();
    DeformableSystem::UpdateAll();
    EXPECT_EQ(drawnVersion(), before) << "DontUpdate skips an invisible renderer";
    part->cullingMode = CullingMode::AlwaysUpdate;
    // The bend was added before the skipped update and nothing but the culling mode has changed
    // since, so the skipped work must still be pending for this call to do it.
    DeformableSystem::UpdateAll();
    EXPECT_GT(drawnVersion(), before);

    part->updateMode = UpdateMode::Pause;
    before = drawnVersion();
    DeformableSystem::UpdateAll();
    EXPECT_EQ(drawnVersion(), before);

    part->updateMode = UpdateMode::Auto;
    part->normalsRecalculation = NormalsRecalculation::None;
    part->boundsRecalculation = BoundsRecalculation::Never;
    bend->angle = 45;
    // Both are copies taken before the update. Since the angle just changed, the vertices move,
    // and equality below means that normals and bounds were left behind on purpose.
    const auto normals = part->GetMesh()->normals;
    const Bounds bounds = part->GetMesh()->bounds;
    DeformableSystem::UpdateAll();
    EXPECT_EQ(part->GetMesh()->normals, normals);
    EXPECT_EQ(part->GetMesh()->bounds, bounds);
    // The angle stays at 45 here, so the change of this option alone must make the next update
    // compute the bounds from the vertices already bent.
    part->boundsRecalculation = BoundsRecalculation::OnceAtTheEnd;
    DeformableSystem::UpdateAll();
    EXPECT_NE(part->GetMesh()->bounds, bounds);
}

TEST_F(DeformableTest, SwitchingOffShowsTheSourceAgainAndSwitchingOnTheDrawnMesh) {
    Deformable* part = MakePart("part");
    const auto source = part->GetOriginalMesh();
    part->SetEnabled(false);
    EXPECT_EQ(TargetOf(part)->mesh, source);
    // A disabled part leaves the system's list, so it costs nothing per frame. The count is exact
    // because this test has a single part.
    EXPECT_EQ(DeformableSystem::registeredCount(), 0);
    part->SetEnabled(true);
    EXPECT_EQ(TargetOf(part)->mesh, part->GetMesh());
    // With this off, the target keeps the drawn mesh when the part is disabled, so the last
    // deformed shape stays on screen. Deactivating the whole object follows the same rule as
    // disabling the component.
    part->assignOriginalMeshOnDisable = false;
    part->gameObject()->SetActive(false);
    EXPECT_EQ(TargetOf(part)->mesh, part->GetMesh());
}

TEST_F(DeformableTest, ChangeMeshRebuildsFromTheNewMeshAndShowsItsDeformedCopy) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->angle = 60;
    part->AddDeformer(bend, true);
    // The new ribbon has other dimensions than the default one, so buffers sized for the old mesh
    // would show up in the vertex count.
    auto longer = testing::MakeRibbon(6, 17);
    part->ChangeMesh(longer);
    EXPECT_EQ(part->GetOriginalMesh(), longer);
    EXPECT_EQ(TargetOf(part)->mesh, part->GetMesh());
    // The mesh handed in becomes the source and must stay undeformed, so what is drawn has to be a
    // separate mesh.
    EXPECT_NE(part->GetMesh(), longer);
    DeformableSystem::UpdateAll();
    EXPECT_EQ(part->GetMesh()->vertexCount(), longer->vertexCount());
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend}));
    EXPECT_TRUE(part->HasTarget());
    EXPECT_EQ(part->GetRenderer(), TargetOf(part));
    // Destroys the component and not its object, so the Deformable lives on without anything to
    // show its mesh.
    DestroyImmediate(TargetOf(part));
    EXPECT_FALSE(part->HasTarget());
    DeformableSystem::UpdateAll();  // a lost target is simply not updated
}

TEST_F(DeformableTest, AMeshFilterAndRendererServeAsTheTarget) {
    GameObject* go = GameObject::Create("part");
    auto source = testing::MakeRibbon(2, 8);
    // The filter gets its mesh, and the renderer is added, before the Deformable, which has to
    // find both on its object.
    auto* filter = go->AddComponent<MeshFilter>();
    filter->SetSharedMesh(source);
    auto* renderer = go->AddComponent<MeshRenderer>();
    auto* part = go->AddComponent<Deformable>();
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->transform()->SetRotation(math::Euler(0, 0, -90));
    bend->angle = 90;
    part->AddDeformer(bend, true);
    EXPECT_EQ(filter->sharedMesh(), part->GetMesh());
    EXPECT_EQ(part->GetOriginalMesh(), source);
    EXPECT_EQ(part->GetRenderer(), renderer);

    DeformableSystem::UpdateAll();  // not drawn yet, so not visible: skipped
    EXPECT_EQ(part->GetMesh()->vertices, source->vertices);
    // Stands in for the renderer having been drawn. The bend is still pending from the skipped
    // update, so the next one must apply it with no further change.
    renderer->SetVisible(true);
    DeformableSystem::UpdateAll();
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend}));
    part->SetEnabled(false);
    EXPECT_EQ(filter->sharedMesh(), source);
}

TEST_F(DeformableTest, TheFrameLoopUpdatesDeformablesInItsDeformationPhase) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->transform()->SetRotation(math::Euler(0, 0, -90));
    bend->angle = 90;
    part->AddDeformer(bend, true);
    // A whole frame is run instead of calling UpdateAll directly, so this fails if the frame loop
    // leaves the deformation phase out.
    rt.Step(1.0f / 60);
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend}));
}

TEST_F(DeformableTest, AnUnchangedPartIsSkippedAndAnyChangeInItsChainIsExactOnTheSameUpdate) {
    // The part hangs under a parent; the bend works in a separate axis frame under its own parent.
    GameObject* holder = GameObject::Create("holder");
    Deformable* part = MakePart("part");
    part->transform()->SetParent(holder->transform(), false);
    part->transform()->SetPosition({0.5f, 0, 0});
    GameObject* bendParent = GameObject::Create("bend parent");
    auto* bend = MakeDeformer<BendDeformer>("bend", bendParent->transform());
    auto* axis = GameObject::Create("axis", bendParent->transform())->transform();
    axis->SetRotation(math::Euler(0, 0, -90));  // its y runs along the part
    axis->SetPosition({1, 0, 0});
    bend->SetAxis(axis);
    bend->angle = 60;
    bend->SetTop(1.5f);
    auto* twist = MakeDeformer<TwistDeformer>("twist");
    twist->transform()->SetRotation(math::Euler(0, 90, 0));
    twist->endAngle = 30;
    part->AddDeformer(bend, true);
    part->AddDeformer(twist, true);
    // Read anew at each call, so the loop below can compare the version before and after an
    // update.
    const auto version = [&] { return part->GetMesh()->version; };
    // Checks vertices, normals and bounds together. The acting deformers are passed in because
    // each change below may alter which of them act and in what order.
    const auto expectExact = [&](std::vector<const Deformer*> acting) {
        ExpectClose(part->GetMesh()->vertices, Expected(part, acting));
        Mesh check = *part->GetMesh();
        check.RecalculateNormals();
        check.RecalculateBounds();
        for (size_t i = 0; i < check.normals.size(); ++i)
            ASSERT_LT(glm::length(part->GetMesh()->normals[i] - check.normals[i]), 1e-5f) << i;
        EXPECT_EQ(part->GetMesh()->bounds, check.bounds);
    };
    DeformableSystem::UpdateAll();
    expectExact({bend, twist});

    // The changes are functions run one at a time by the loop, each with the deformers expected to
    // act once it is made.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<const Deformer*> acting;  // after the change
    };
    // The order of the entries matters, as each starts from the state the one before left. The
    // bend angle goes 60, 75, 70, then 65 by the step of −5, then 55 by the serializer; the twist
    // is removed near the end, so the entries after that expect the bend alone.
    const Change changes[] = {
        {"bend angle", [&] { bend->angle = 75; }, {bend, twist}},
        {"bend angle through its setter", [&] { bend->SetAngle(70); }, {bend, twist}},
        {"bend angle stepped", [&] { bend->angle -= 5; }, {bend, twist}},
        {"bend angle written by the serializer", [&] { WriteAsSerializer(*bend, "angle", 55); }, {bend, twist}},
        {"bend bound", [&] { bend->SetTop(1.2f); }, {bend, twist}},
        {"bend axis cleared", [&] { bend->axis = nullptr; }, {bend, twist}},
        {"bend axis set again", [&] { bend->SetAxis(axis); }, {bend, twist}},
        {"twist parameter", [&] { twist->offset = 0.25f; }, {bend, twist}},
        {"twist parameter written by the serializer", [&] { WriteAsSerializer(*twist, "endAngle", 45); },
         {bend, twist}},
        {"deformer switched off", [&] { twist->SetEnabled(false); }, {bend}},
        {"deformer switched on", [&] { twist->SetEnabled(true); }, {bend, twist}},
        {"element list replaced", [&] { part->SetDeformerElements({{twist, true}, {bend, true}}); }, {twist, bend}},
        {"element list put back", [&] { part->SetDeformerElements({{bend, true}, {twist, true}}); }, {bend, twist}},
        {"axis frame moved", [&] { axis->SetPosition({1.25f, 0, 0}); }, {bend, twist}},
        {"axis frame's parent moved", [&] { bendParent->transform()->SetPosition({0, 0.4f, 0}); }, {bend, twist}},
        {"part's parent moved", [&] { holder->transform()->SetPosition({0.3f, 0.2f, 0}); }, {bend, twist}},
        {"part's parent scaled", [&] { holder->transform()->SetLocalScale({1, 2, 1}); }, {bend, twist}},
        {"element deactivated", [&] { part->DeactivateDeformer(twist); }, {bend}},
        {"element activated", [&] { part->ActivateDeformer(twist); }, {bend, twist}},
        {"deformer's update flag", [&] { bend->update = false; }, {twist}},
        {"deformer's update flag back on", [&] { bend->update = true; }, {bend, twist}},
        {"deformer's object inactive", [&] { twist->gameObject()->SetActive(false); }, {bend}},
        {"deformer's object active again", [&] { twist->gameObject()->SetActive(true); }, {bend, twist}},
        {"deformer removed", [&] { part->RemoveDeformer(twist); }, {bend}},
        {"source mesh rewritten",
         [&] {
             // Vertices are plain data and a write to them goes unseen, so MarkChanged() must
             // follow it; without that the part would count as unchanged and keep its old shape.
             part->GetOriginalMesh()->vertices[3].z += 0.1f;
             part->GetOriginalMesh()->MarkChanged();
         },
         {bend}},
        {"drawn mesh written by someone else",
         [&] {
             // The inputs of the chain are untouched here. The part must notice that its output is
             // no longer what it wrote and rebuild it, or the vertices would all stay at (7, 7,
             // 7).
             part->GetMesh()->vertices.assign(part->GetMesh()->vertices.size(), Vector3(7));
             part->GetMesh()->MarkChanged();
         },
         {bend}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Taken before the idle update and used twice: the idle update must leave the version
        // equal, and the update after the change must raise it.
        const auto atRest = version();
        DeformableSystem::UpdateAll();
        EXPECT_EQ(version(), atRest) << "nothing changed, so the mesh and its GPU copy stay";
        change.make();
        DeformableSystem::UpdateAll();
        // Each entry really alters the chain or a mesh, so the same update that follows it has to
        // write the drawn mesh; a change that arrived one frame late would fail here.
        EXPECT_GT(version(), atRest);
        expectExact(change.acting);
    }

    // Turning normals back on after they were left alone recomputes them even at rest.
    part->normalsRecalculation = NormalsRecalculation::None;
    // Moves the vertices while normals are off, which leaves the normals of the earlier shape in
    // the mesh. The next update has no change but the option and must still bring them up to date.
    bend->angle = 20;
    DeformableSystem::UpdateAll();
    part->normalsRecalculation = NormalsRecalculation::Auto;
    DeformableSystem::UpdateAll();
    expectExact({bend});
}

TEST_F(DeformableTest, ACopyOfADeformedPartStartsFromTheUndeformedMesh) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->angle = 120;
    part->AddDeformer(bend, true);
    DeformableSystem::UpdateAll();
    // The copy's filter shows what the original draws, as a copied object's would.
    Deformable* copy = MakePart("copy", TargetOf(part)->mesh);
    // The copy was given the drawn, already bent mesh. It has to trace that back to the source, or
    // its own bend of 120 degrees would be applied on top of the first.
    EXPECT_EQ(copy->GetOriginalMesh(), part->GetOriginalMesh());
    // The source may be shared, since updates do not write to it, but two parts drawing into one
    // mesh would overwrite each other.
    EXPECT_NE(copy->GetMesh(), part->GetMesh());
}

TEST_F(DeformableTest, WorkerThreadsGiveTheSameMeshesAsOneThread) {
    std::vector<Deformable*> parts;
    // One twist serves all twelve parts, so the jobs read a common deformer while each writes to
    // its own mesh.
    auto* twist = MakeDeformer<TwistDeformer>("twist");
    twist->endAngle = 90;
    twist->transform()->SetRotation(math::Euler(0, 90, 0));
    for (int i = 0; i < 12; ++i) {
        // The ribbons differ in shape and the bends run from 0 to 165 degrees, so a result landing
        // in the wrong part cannot pass as the right one.
        parts.push_back(MakePart("part", testing::MakeRibbon(2.0f + i % 3, 20 + i)));
        auto* bend = MakeDeformer<BendDeformer>("bend");
        bend->transform()->SetRotation(math::Euler(0, 0, -90));
        bend->angle = 15.0f * i;
        parts.back()->AddDeformer(bend, true);
        parts.back()->AddDeformer(twist, true);
    }
    DeformableSystem::UpdateAll();
    // Keeps the vertices by value, because the same meshes are wiped and written again below.
    std::vector<std::vector<Vector3>> single;
    for (Deformable* p : parts) single.push_back(p->GetMesh()->vertices);

    const int threshold = DeformableSystem::parallelVertexThreshold;
    // A threshold of 0 lets even these small meshes count as enough work for the threads;
    // otherwise the update might stay on one thread and the test would compare it with itself.
    DeformableSystem::parallelVertexThreshold = 0;
    DeformableSystem::SetWorkerCount(3);
    for (Deformable* p : parts) {
        // Wipes the results of the first update, so that a part the threads miss shows zeros
        // instead of its old and correct vertices.
        p->GetMesh()->vertices.assign(p->GetMesh()->vertices.size(), Vector3(0));
        p->GetMesh()->MarkChanged();  // a written mesh says so, or an unchanged part is skipped
    }
    for (int frame = 0; frame < 5; ++frame) DeformableSystem::UpdateAll();
    // The worker count and the threshold are static and would carry over to later tests, so they
    // are put back before the comparison.
    DeformableSystem::SetWorkerCount(0);
    DeformableSystem::parallelVertexThreshold = threshold;
    // Equality is exact, without a tolerance: spreading the work over threads must not change a
    // single value.
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->GetMesh()->vertices, single[i]) << i;
}


TEST_F(DeformableTest, AFrameVisitsOnlyThePartsWhoseChainChanged) {
    // Two parts, each with its own bend, and a twist they share; one unrelated object.
    Deformable* a = MakePart("a");
    Deformable* b = MakePart("b");
    GameObject* holderB = GameObject::Create("holder of b");
    b->transform()->SetParent(holderB->transform(), false);
    auto* bendA = MakeDeformer<BendDeformer>("bend a");
    auto* bendB = MakeDeformer<BendDeformer>("bend b");
    auto* axisA = GameObject::Create("axis a")->transform();
    bendA->SetAxis(axisA);
    auto* twist = MakeDeformer<TwistDeformer>("twist");
    auto* curve = MakeDeformer<CurveDisplaceDeformer>("curve");
    curve->curve = AnimationCurve::Linear(0, 0, 1, 0.5f);
    for (Transform* t : {axisA, bendB->transform()}) t->SetRotation(math::Euler(0, 0, -90));
    twist->transform()->SetRotation(math::Euler(0, 90, 0));
    curve->transform()->SetRotation(math::Euler(0, 90, 0));
    bendA->angle = 40;
    bendB->angle = 50;
    twist->endAngle = 20;
    a->AddDeformer(bendA, true);
    a->AddDeformer(twist, true);
    b->AddDeformer(bendB, true);
    b->AddDeformer(twist, true);
    // Listed but inactive: it has no effect on the shape of b, yet a change to it still makes the
    // system look at b, as two of the cases below expect.
    b->AddDeformer(curve, false);
    GameObject* bystander = GameObject::Create("bystander");
    DeformableSystem::UpdateAll();

    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<Deformable*> visited;
    };
    // The cases build on each other as the state is not reset. The expected parts are those whose
    // check counter rises: writing a parameter with its own value wakes nothing, while the shared
    // twist wakes both.
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"an unrelated object moved", [&] { bystander->transform()->SetPosition({3, 0, 0}); }, {}},
        {"a parameter written with its own value", [&] { bendA->angle = bendA->angle.value(); }, {}},
        {"a's bend angle", [&] { bendA->angle = 65; }, {a}},
        {"a's bend axis moved", [&] { axisA->SetPosition({0.5f, 0, 0}); }, {a}},
        {"b's parent moved", [&] { holderB->transform()->SetPosition({0, 0.5f, 0}); }, {b}},
        {"the shared twist", [&] { twist->factor = 0.5f; }, {a, b}},
        {"a deformer b lists but does not use", [&] { curve->offset = 0.1f; }, {b}},
        {"its curve edited in place", [&] { curve->curve.Edit().keys[1].value = 0.25f; }, {b}},
        {"a's list", [&] { a->DeactivateDeformer(twist); }, {a}},
        {"b's option", [&] { b->normalsRecalculation = NormalsRecalculation::None; }, {b}},
        {"a's source mesh", [&] { a->GetOriginalMesh()->MarkChanged(); }, {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters are read just before the change, so that each case counts its own update
        // and not those of the cases before.
        const std::uint64_t before[] = {a->checks(), b->checks()};
        c.make();
        DeformableSystem::UpdateAll();
        const Deformable* parts[] = {a, b};
        for (int i = 0; i < 2; ++i) {
            const bool expected = std::find(c.visited.begin(), c.visited.end(), parts[i]) != c.visited.end();
            // The count must be exactly 1 for a part on the list, so being reached by a change may
            // not lead to a second check in the same update.
            EXPECT_EQ(parts[i]->checks() - before[i], expected ? 1u : 0u) << parts[i]->gameObject()->name;
        }
        // Visiting few parts must not cost correctness, so both shapes are compared after each
        // case. The twist acts on a until the case that deactivates it, hence the look at the
        // element's flag.
        ExpectClose(a->GetMesh()->vertices,
                    Expected(a, a->deformerElements[1].active ? List{bendA, twist} : List{bendA}));
        // The curve is absent from the expected list although b lists it, because its element is
        // inactive throughout.
        ExpectClose(b->GetMesh()->vertices, Expected(b, {bendB, twist}));
    }
}

TEST_F(DeformableTest, ACulledPartWithAChangeCatchesUpWhenItIsSeenAgain) {
    Deformable* part = MakePart("part");
    auto* bend = MakeDeformer<BendDeformer>("bend");
    bend->transform()->SetRotation(math::Euler(0, 0, -90));
    part->AddDeformer(bend, true);
    // The bend still has its default angle, which leaves the vertices as they are in the source.
    // This update settles the part, so that the later angle is the one pending change.
    DeformableSystem::UpdateAll();
    TargetOf(part)->visible = false;
    bend->angle = 80;
    DeformableSystem::UpdateAll();
    EXPECT_EQ(part->GetMesh()->vertices, part->GetOriginalMesh()->vertices) << "culled: not updated";
    // A second update while the part is hidden: the pending change must outlast any number of
    // culled frames, not just the first.
    DeformableSystem::UpdateAll();
    TargetOf(part)->visible = true;  // nothing else changes: only the wait brings it back
    DeformableSystem::UpdateAll();
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend}));
}

TEST_F(DeformableTest, ACopiedStripIsExactAtOnceAndThenFollowsOnlyItsOwnChanges) {
    // The copy is made through the registered component types, so the mesh filter and renderer
    // need registering as well as the two types of this module.
    RegisterRenderComponentTypes();
    ComponentTypes::Register<Deformable>("Deformable");
    ComponentTypes::Register<BendDeformer>("BendDeformer");
    GameObject* strip = GameObject::Create("strip");
    GameObject* partObject = GameObject::Create("part", strip->transform());
    partObject->AddComponent<MeshFilter>()->SetSharedMesh(testing::MakeRibbon(3, 30));
    partObject->AddComponent<MeshRenderer>();
    auto* part = partObject->AddComponent<Deformable>();
    part->cullingMode = CullingMode::AlwaysUpdate;  // nothing renders here to see it
    auto* bend = MakeDeformer<BendDeformer>("bend", strip->transform());
    bend->transform()->SetRotation(math::Euler(0, 0, -90));
    bend->angle = 90;
    part->AddDeformer(bend, true);
    DeformableSystem::UpdateAll();

    // The whole strip is moved as one, so the bend keeps its place relative to the part and the
    // copy must end up with the same mesh-space vertices as the original.
    GameObject* copy = Instantiate(*strip, Vector3(0, 3, 0), math::Identity());
    auto* copiedPart = copy->GetComponentInChildren<Deformable>();
    auto* copiedBend = copy->GetComponentInChildren<BendDeformer>();
    ASSERT_NE(copiedPart, nullptr);
    ASSERT_EQ(copiedPart->deformerElements.size(), 1u);
    // The comparisons below rest on this: if the copied part still pointed at the original bend,
    // the shapes would agree at first and the later change to the copy's bend would not reach it.
    ASSERT_EQ(copiedPart->deformerElements[0].component.get(), copiedBend);
    DeformableSystem::UpdateAll();
    ExpectClose(copiedPart->GetMesh()->vertices, Expected(copiedPart, {copiedBend}));
    ExpectClose(copiedPart->GetMesh()->vertices, part->GetMesh()->vertices);

    // Taken after the copy has settled, so any rise comes from the change to the copied bend,
    // which the original part does not use.
    const std::uint64_t originalChecks = part->checks();
    copiedBend->angle = 30;
    DeformableSystem::UpdateAll();
    EXPECT_EQ(part->checks(), originalChecks);
    ExpectClose(copiedPart->GetMesh()->vertices, Expected(copiedPart, {copiedBend}));
    // The original must still have its 90 degree bend, which shows that the copy draws into a mesh
    // of its own and has an angle of its own.
    ExpectClose(part->GetMesh()->vertices, Expected(part, {bend}));
}

}  // namespace
}  // namespace spool
