// Built strips: how they hang in the scene, how their folds deform the parts, and that
// unfolding and re-folding gives back every vertex.
#include <cmath>
#include <map>
#include <string>

#include "Scripts/Line.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/app/content/StripTestSupport.h"

namespace spool::testing {
namespace {

// The label goes into SCOPED_TRACE, so a failure inside the shared loops tells which shape broke.
struct Shape {
    const char* label;
    StripSpec spec;
};

// A spec is the root length, then the right folds, then the left folds, each side listed from the
// root outwards. A fold is its length and, if the crease is turned, its angle in degrees: "two
// right" is a root of 5 carrying a flap of 3, which carries a flap of 2.
std::vector<Shape> Shapes() {
    return {
        {"one right", Spec(3, {{2}})},
        {"one left", Spec(3, {}, {{2}})},
        {"two right", Spec(5, {{3}, {2}})},
        {"two left", Spec(4, {}, {{3}, {2}})},
        {"both sides", Spec(4, {{2}, {1}}, {{3}, {1}})},
        {"turned right", Spec(3, {{3, -45}})},
        {"turned left", Spec(3, {}, {{2, 30}})},
        {"turned second", Spec(4, {{2, 20}, {2, -45}})},
    };
}

bool Near(const Vector3& a, const Vector3& b, float tolerance) {
    return math::Distance(a, b) <= tolerance;
}

TEST_F(StripTest, ABuiltStripHangsAsTheGameExpects) {
    GameObject* strip = Place(Spec(5, {{3}, {2}}, {{2}}));
    EXPECT_EQ(strip->tag, "Line");
    EXPECT_EQ(strip->name, "Red");
    auto* line = strip->GetComponent<Line>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Root.get(), strip->transform()->Find("Root")->gameObject());
    EXPECT_EQ(strip->GetComponentsInChildren<CurveDisplaceDeformer>().size(), 1u);
    EXPECT_EQ(line->peelOffCurve->GetComponent<CurveDisplaceDeformer>(),
              strip->GetComponentInChildren<CurveDisplaceDeformer>());

    // The root, two right flaps and one left flap make four.
    const auto parts = Parts(strip);
    ASSERT_EQ(parts.size(), 4u);
    for (Deformable* part : parts) {
        EXPECT_EQ(part->transform()->parent(), strip->transform()) << "parts are children of the strip";
        EXPECT_NE(part->GetComponent<LineBase>(), nullptr);
        EXPECT_EQ(part->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
    }
    for (RotatePivot* hinge : strip->GetComponentsInChildren<RotatePivot>()) {
        Transform* collider = hinge->transform()->GetChild(0);
        EXPECT_EQ(collider->gameObject()->tag, "PivotCollider");
        auto* box = collider->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // A side's only fold gets the wider box of a lone fold; stacked folds and the root 1.2.
        const bool lone = hinge->gameObject()->name == "HingeL0";
        EXPECT_FLOAT_EQ(box->size.y, lone ? 1.5f : 1.2f);
        EXPECT_FLOAT_EQ(box->size.z, 0.1f);
        EXPECT_EQ(hinge->line.get(), strip->transform());
        // The root hinge has no fold to check: it starts unfolded, its box is as long as the root
        // part (5), and the bend checks below are skipped for it.
        if (hinge->IsRootPivot()) {
            EXPECT_FALSE(hinge->Folded);
            EXPECT_FLOAT_EQ(box->size.x, 5.0f);
            continue;
        }
        // A moving hinge starts folded, with the hinge and its bend both at 180. SetFolded writes
        // the same pair, and the two must agree or the colliders part from the drawn mesh.
        EXPECT_TRUE(hinge->Folded);
        ASSERT_NE(hinge->Deformer(), nullptr);
        EXPECT_NEAR(hinge->startAngle, 180, 1e-3f);
        EXPECT_FLOAT_EQ(hinge->startTop, ConstructionKit::kTop);
        EXPECT_FLOAT_EQ(hinge->Deformer()->angle, 180);
        EXPECT_NE(hinge->Deformer()->GetComponent<MeshRenderer>(), nullptr) << "fold mark";
        EXPECT_FALSE(hinge->useDefault);
    }
}

TEST_F(StripTest, EachHingeRollsOutTheLengthBeyondIt) {
    GameObject* strip = Place(Spec(5, {{3}, {2}}, {{3, -45}}));
    std::map<std::string, float> shifts;
    // Keyed by name, so the checks do not depend on subtree order. A missing hinge reads as 0
    // through operator[] and fails its comparison.
    for (RotatePivot* hinge : MovingHinges(strip))
        shifts[hinge->gameObject()->name] = hinge->newTransformShift;
    // R0 carries its own flap and the one beyond it, 3 + 2 = 5, while R1 carries only the last 2.
    EXPECT_FLOAT_EQ(shifts["HingeR0"], 5);
    EXPECT_FLOAT_EQ(shifts["HingeR1"], 2);
    EXPECT_NEAR(shifts["HingeL0"], 2.47f, 0.005f);
}

TEST_F(StripTest, ATurnedCreaseTurnsItsBendAboutItsOwnY) {
    GameObject* strip = Place(Spec(3, {{3, -45}}));
    Transform* bend = strip->transform()->Find("BendR0");
    // Measures the angle between the two rotations, so different Euler triples for one rotation
    // still match; 315 is the spec's -45 plus a full turn.
    EXPECT_LT(math::Angle(bend->localRotation(), math::Euler(315, 90, 270)), 0.01f);
    // The root part bends with it, or its corner beyond the crease would poke out.
    auto* root = strip->transform()->Find("Root")->GetComponent<Deformable>();
    ASSERT_EQ(root->deformerElements.size(), 1u);
    EXPECT_EQ(root->deformerElements[0].component.get(), bend->GetComponent<BendDeformer>());
    // Folded, the flap makes an L: its far end lies up the board, above the crease.
    auto* flap = strip->transform()->Find("PartR0")->GetComponent<Deformable>();
    const auto source = flap->GetOriginalMesh()->vertices;
    const auto folded = DeformedWorld(flap);
    for (size_t v = 0; v < source.size(); ++v) {
        // Source x runs along the flap from its crease, so this keeps only the far end of the
        // 3-long flap. Folding over a 45° crease turns that run from x into y: the end rises past
        // 2.3 while x stays within 0.7 of 3.
        if (source[v].x < 2.99f) continue;
        EXPECT_GT(folded[v].y, 2.3f);
        EXPECT_NEAR(folded[v].x, 3.0f, 0.7f);
    }
}

TEST_F(StripTest, EveryPartListsTheBendsBetweenItAndTheRootInnermostFirst) {
    GameObject* strip = Place(Spec(5, {{3}, {2}}));
    // Joins the names with a space after each, so one string comparison checks both the count and
    // the order of the bends.
    auto names = [](Deformable* part) {
        std::string out;
        for (const auto& e : part->deformerElements) out += e.component->gameObject()->name + " ";
        return out;
    };
    const auto parts = Parts(strip);
    EXPECT_EQ(names(parts[0]), "");
    EXPECT_EQ(names(parts[1]), "BendR0 ");
    EXPECT_EQ(names(parts[2]), "BendR0 BendR1 ");
}

// A 180° bend moves everything beyond its top by a half turn about its hinge, so the folded
// hinge (and every collider and bend nested under it) sits where the bend puts the mesh.
TEST_F(StripTest, AHalfTurnBendMovesThePartBeyondItsTopLikeAHalfTurnOfTheHinge) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.label);
        GameObject* strip = Place(shape.spec);
        const auto hinges = MovingHinges(strip);
        // The flat layout of one bend: a point on its crease, the direction across the crease, and
        // the matrix of its hinge's collider.
        struct Flat {
            Vector3 at, across;
            Matrix4x4 collider;
        };
        std::map<const BendDeformer*, Flat> flat;
        // Every hinge is zeroed before any is measured, because a nested bend or collider also
        // takes the rotation of the hinges above it.
        for (RotatePivot* h : hinges) h->transform()->SetLocalEulerAngles({0, 0, 0});
        for (RotatePivot* h : hinges)
            flat[h->Deformer()] = {h->Deformer()->Axis()->position(),  // the crease
                                   h->Deformer()->transform()->right(),
                                   h->transform()->GetChild(0)->localToWorldMatrix()};
        // Only the hinge transforms were changed; the bends kept their angle of 180, so the mesh
        // is folded throughout and the colliders now match it again.
        for (RotatePivot* h : hinges) h->transform()->SetLocalEulerAngles({0, 0, 180});
        int compared = 0;
        for (Deformable* part : Parts(strip)) {
            // FlatWorld reads the original mesh, and parts hang from the strip rather than from
            // the hinges, so this is the flat layout even while the strip is folded.
            const auto before = FlatWorld(part);
            const auto after = DeformedWorld(part);
            for (size_t v = 0; v < before.size(); ++v) {
                // The innermost bend whose top the vertex lies beyond; skip vertices inside a bend.
                const RotatePivot* carrier = nullptr;
                bool inside = false;
                // The list runs from the root outwards and a later bend replaces an earlier
                // carrier. A vertex of PartR1 beyond both tops thus ends with BendR1's hinge,
                // whose collider holds both half turns.
                for (const auto& element : part->deformerElements) {
                    auto* bend = dynamic_cast<BendDeformer*>(element.component.get());
                    // Signed distance past the crease in the flat layout. Up to -0.01 the bend
                    // leaves the vertex alone, beyond kTop + 0.01 it moves it rigidly, and in
                    // between the vertex is on the curve.
                    const float d = math::Dot(before[v] - flat[bend].at, flat[bend].across);
                    if (d > ConstructionKit::kTop + 0.01f) {
                        carrier = bend->transform()->GetComponentInChildren<RotatePivot>();
                    } else if (d > -0.01f) {
                        inside = true;
                    }
                }
                // Vertices on the curve do not move rigidly, so no collider matrix predicts them.
                if (inside) continue;
                Vector3 expected = before[v];
                if (carrier) {
                    const Transform* collider = carrier->transform()->GetChild(0);
                    // The inverse flat matrix takes the vertex into the collider's own space, and
                    // the folded matrix brings it back to the world, as if glued to the collider.
                    // Without a carrier the vertex is expected to stay put.
                    expected = math::MultiplyPoint(
                        collider->localToWorldMatrix() * glm::inverse(flat[carrier->Deformer()].collider),
                        before[v]);
                }
                ASSERT_TRUE(Near(after[v], expected, 2e-4f))
                    << part->gameObject()->name << " vertex " << v << ": (" << after[v].x << ", "
                    << after[v].y << ", " << after[v].z << ") expected (" << expected.x << ", " << expected.y
                    << ", " << expected.z << ")";
                ++compared;
            }
        }
        // Guards against passing on nothing, should the skip above swallow nearly every vertex.
        EXPECT_GT(compared, 1000);
        // Removed before the next shape is placed, so strips do not pile up in the shared scene.
        DestroyImmediate(strip);
    }
}

TEST_F(StripTest, FoldedLayersStackRootMiddleTipWithGaps) {
    GameObject* strip = Place(Spec(5, {{3}, {2}}));
    const auto parts = Parts(strip);
    struct Layer {
        float lowest, highest;  // z range of the part's vertices away from its creases
    };
    // Up is -z. Each layer is 0.05 thick with 0.03 of air before the next, a step of 0.08: the
    // root spans 0 to -0.05, the middle -0.08 to -0.13, the tip -0.16 to -0.21. The order must
    // match that of Parts.
    const Layer layers[] = {{-0.05f, 0}, {-0.13f, -0.08f}, {-0.21f, -0.16f}};
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto source = parts[i]->GetOriginalMesh()->vertices;
        const auto world = DeformedWorld(parts[i]);
        for (size_t v = 0; v < world.size(); ++v) {
            const float x = source[v].x;
            // The root is exempt because its start is a free end in this spec, not a crease.
            if (x < ConstructionKit::kTop + 0.01f && i > 0) continue;  // in the crease
            if (i == 1 && x > 3 - 0.01f) continue;                  // in the tip's crease
            EXPECT_GE(world[v].z, layers[i].lowest - 1e-4f) << i;
            EXPECT_LE(world[v].z, layers[i].highest + 1e-4f) << i;
        }
    }
}

TEST_F(StripTest, UnfoldingTipToRootLaysTheStripFlatAndRefoldingGivesBackEveryVertex) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.label);
        GameObject* strip = Place(shape.spec);
        const auto parts = Parts(strip);
        std::vector<std::vector<Vector3>> folded;
        // The reference is taken before any hinge moves; DeformedWorld runs a deformation pass
        // itself.
        for (Deformable* part : parts) folded.push_back(DeformedWorld(part));
        auto hinges = MovingHinges(strip);
        // Subtree order puts a nested hinge after its parent: unfold from the back.
        for (auto it = hinges.rbegin(); it != hinges.rend(); ++it) {
            // A pass after each hinge takes the strip through its partly open states, so anything
            // a pass wrongly carried over would show in the comparisons below.
            SetFolded(*it, false);
            DeformableSystem::UpdateAll();
        }
        for (Deformable* part : parts) {
            const auto flat = FlatWorld(part);
            const auto now = DeformedWorld(part);
            for (size_t v = 0; v < now.size(); ++v) {
                ASSERT_TRUE(Near(now[v], flat[v], 1e-4f)) << part->gameObject()->name << " vertex " << v;
                // The flat strip must keep within its 0.05 thickness above the board, with no
                // layer left raised.
                ASSERT_GE(now[v].z, -0.05f - 1e-5f);
            }
        }
        // Refolds from the root outwards, the reverse of the unfolding order.
        for (RotatePivot* hinge : hinges) {
            SetFolded(hinge, true);
            DeformableSystem::UpdateAll();
        }
        // The angles are back at their starting values, so the tolerance is ten times tighter than
        // for the flat check: 1e-5 against 1e-4.
        for (size_t p = 0; p < parts.size(); ++p) {
            const auto now = DeformedWorld(parts[p]);
            for (size_t v = 0; v < now.size(); ++v)
                ASSERT_TRUE(Near(now[v], folded[p][v], 1e-5f))
                    << parts[p]->gameObject()->name << " vertex " << v;
        }
        DestroyImmediate(strip);
    }
}


}  // namespace
}  // namespace spool::testing
