// The reel: fullness per wound strip, the twist pool, the tail and the shell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Scripts/Reel.h"
#include "Scripts/ReelBandMesh.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace spool {
namespace {

// These tests check a reel's arithmetic and its drawing. One fixture builds a reel with a plain
// body, shell and tail and covers the scale per strip, the deformer pools, the wind position, the
// tail and the colours. A second gives the body a generated roll mesh, so that the wound bands can
// be read back as rings of colour on its face. Both assign the parts first and then step one
// frame, because the reel finds its renderers there. After that the body's x scale is the fullness
// that the update calls read: 0.1 is empty, and each test sets it before calling them.
class ReelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Reel");
        reel = root->AddComponent<Reel>();
        body = GameObject::Create("Body", root->transform());
        body->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        body->transform()->SetLocalScale({0.1f, 0.1f, 1});
        shell = GameObject::Create("Shell", root->transform());
        shell->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        tail = GameObject::Create("Tail", root->transform());
        // Three materials, so that a test can tell the two that take the shell's colour from the
        // third, which must keep its own.
        tail->AddComponent<MeshRenderer>()->SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>(), std::make_shared<Material>()});
        // The parts must be assigned before the step below: the first frame looks up their
        // renderers and places the tail, and the colour tests rely on that.
        reel->myReel = body;
        reel->fakeWinding = shell->transform();
        reel->Tail = tail;
        rt.Step(1.0f / 60);  // first frame: tail positions and renderers
    }
    // Adds a twist with an angle and factor that differ from the 90 and 0 of a freshly handed out
    // one, so that a missing reset shows up.
    TwistDeformer* AddTwist(const char* name) {
        auto* twist = GameObject::Create(name, reel->transform())->AddComponent<TwistDeformer>();
        twist->endAngle = -90;
        twist->factor = 1;
        reel->twists.push_back(twist);
        return twist;
    }

    Runtime rt;
    Reel* reel = nullptr;
    GameObject* body = nullptr;
    GameObject* shell = nullptr;
    GameObject* tail = nullptr;
};

// Each strip adds an equal share of the way from the empty scale 0.1 to the target. With four
// strips and a target of 1.5 the share is 0.35, which gives 0.45, 0.8, 1.15 and 1.5.
TEST_F(ReelTest, TheBodyReachesTheTargetScaleWithTheLastStripOfALevel) {
    struct Case {
        int strips;
        float target;
    };
    for (const Case c : {Case{1, 1.0f}, Case{3, 1.0f}, Case{4, 1.5f}, Case{7, 1.5f}}) {
        reel->reelTargetScale = c.target;
        reel->increment = 1.0f / static_cast<float>(c.strips);
        reel->woundAmount = 0;
        for (int k = 1; k <= c.strips; ++k) {
            const float scale = reel->NextWoundScale();
            EXPECT_NEAR(
                scale, (c.target - 0.1f) * static_cast<float>(k) / static_cast<float>(c.strips) + 0.1f, 1e-5f)
                << k << " of " << c.strips;
            // Asking for the next scale does not count the strip, so the caller has to do it, once
            // per strip.
            ++reel->woundAmount;
        }
        // With all strips counted the next scale lies one share past the target, so one share is
        // taken off again: for three strips to 1.0 that is 1.3 - 0.3.
        EXPECT_NEAR(reel->NextWoundScale() - (c.target - 0.1f) / static_cast<float>(c.strips), c.target,
                    1e-5f);
    }
}

// A twist that is handed out goes to the back of the list, so it is used again only after the
// others have had their turn.
TEST_F(ReelTest, ThePoolHandsOutItsTwistsInTurnReset) {
    TwistDeformer* a = AddTwist("A");
    TwistDeformer* b = AddTwist("B");
    EXPECT_EQ(reel->GetTwist(), a);
    EXPECT_EQ(reel->GetTwist(), b);  // two strips in flight get two twists
    EXPECT_EQ(reel->GetTwist(), a);
    EXPECT_FLOAT_EQ(a->endAngle, 90);
    EXPECT_FLOAT_EQ(a->factor, 0);
    EXPECT_FLOAT_EQ(b->endAngle, 90);
    // After A, B and A again the list reads B, A: the twist in use is at the back and the next one
    // at the front.
    EXPECT_EQ(reel->twists.front().get(), b);
}

// Validation returns a text that names the faulty field, or an empty string when nothing is wrong.
// One twist is enough to pass, and an empty list of wraps is no fault.
TEST_F(ReelTest, AnEmptyPoolGivesNothingAndFailsValidation) {
    EXPECT_EQ(reel->GetTwist(), nullptr);
    EXPECT_NE(reel->Validate().find("twists"), std::string::npos);
    AddTwist("A");
    EXPECT_EQ(reel->Validate(), "");
}

TEST_F(ReelTest, AStripMeetsTheRollJustOutsideItsTapeAndNeverInsideTheHub) {
    reel->hubRadius = 0.2f;
    reel->radiusPerScale = 0.9f;
    reel->windDepth = -0.25f;
    // The body stands away from the origin, so that an entry point not measured from the body
    // would fail.
    body->transform()->SetLocalPosition({3, 1, 0});
    struct Case {
        float scale, radius;
    };
    // The tape's thickness (0.03) keeps the strip clear of the roll; an empty roll is the hub.
    for (const Case c : {Case{0.1f, 0.23f}, Case{1.0f, 0.93f}, Case{1.5f, 1.38f}}) {
        // The radius is the larger of the hub and scale times radiusPerScale, plus 0.03. At scale
        // 0.1 the tape would give 0.09, so the hub's 0.2 counts and the result is 0.23; at 1.5 it
        // is 1.35 + 0.03 = 1.38.
        EXPECT_NEAR(reel->WindRadius(c.scale), c.radius, 1e-5f) << c.scale;
        const Vector3 entry = reel->WindEntry(c.scale);
        // The entry lies on the +x side of the body, level with its centre, and windDepth gives
        // its z.
        EXPECT_NEAR(entry.x, 3 + c.radius, 1e-5f) << c.scale;
        EXPECT_NEAR(entry.y, 1, 1e-5f) << c.scale;
        EXPECT_NEAR(entry.z, -0.25f, 1e-5f) << c.scale;
    }
}

TEST_F(ReelTest, TheWrapPoolHandsOutItsBendsInTurnDoingNothing) {
    // Validation needs at least one twist, so this one keeps the checks below about the wraps and
    // the hub alone.
    AddTwist("A");
    EXPECT_EQ(reel->GetWrap(), nullptr);  // without a wrap the strip still winds, straight up
    auto* a = GameObject::Create("Wrap A", reel->transform())->AddComponent<BendDeformer>();
    auto* b = GameObject::Create("Wrap B", reel->transform())->AddComponent<BendDeformer>();
    reel->wraps = {a, b};
    // Set to a working value first, to show that handing the wrap out puts it back to 0, where it
    // bends nothing.
    a->factor = 1;
    EXPECT_EQ(reel->GetWrap(), a);
    EXPECT_FLOAT_EQ(a->factor, 0);
    EXPECT_EQ(reel->GetWrap(), b);
    EXPECT_EQ(reel->Validate(), "");
    // An empty slot is a fault even though an empty list is not, and the message gives its index.
    reel->wraps.push_back(nullptr);
    EXPECT_NE(reel->Validate().find("wraps[2]"), std::string::npos);
    // The empty slot goes before the next check, so that the hub radius is the only fault left to
    // report.
    reel->wraps.pop_back();
    reel->hubRadius = 0;
    EXPECT_NE(reel->Validate().find("hubRadius"), std::string::npos);
}

// The tail moves in a straight line between its two ends as the body's scale goes from 0.1 to 1. A
// scale of 0.55 is 0.45 of the 0.9 range, so half way; 0.05 and 1.5 lie outside and are held at
// the ends.
TEST_F(ReelTest, TheTailSlidesWithTheFullnessClampedToItsEnds) {
    struct Case {
        float bodyScale, fraction;
    };
    for (const Case c : {Case{0.05f, 0}, Case{0.1f, 0}, Case{0.55f, 0.5f}, Case{1.0f, 1}, Case{1.5f, 1}}) {
        body->transform()->SetLocalScale({c.bodyScale, c.bodyScale, 1});
        reel->UpdateTailData();
        const Vector3 expected = reel->startTailPos + (reel->endTailPos - reel->startTailPos) * c.fraction;
        const Vector3 at = tail->transform()->localPosition();
        EXPECT_NEAR(at.x, expected.x, 1e-5f) << c.bodyScale;
        EXPECT_NEAR(at.z, expected.z, 1e-5f) << c.bodyScale;
    }
}

TEST_F(ReelTest, TheTailTakesTheShellColourOnItsFirstTwoMaterialsOnly) {
    const Color green{0, 1, 0, 1};
    // The shell is coloured first because the tail copies its colour from the shell when it is
    // updated.
    reel->ChangeWindColor(green);
    reel->UpdateTailData();
    auto* renderer = tail->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterials()[0]->color, green);
    EXPECT_EQ(renderer->sharedMaterials()[1]->color, green);
    EXPECT_EQ(renderer->sharedMaterials()[2]->color, Color::White());
}

TEST_F(ReelTest, ChangingTheBodyColourLeavesTheSharedMaterialAlone) {
    // This keeps hold of the original material. The renderer must end up with another one in its
    // slot, or every object that shares the original would change colour too.
    auto shared = body->GetComponent<MeshRenderer>()->sharedMaterials()[0];
    reel->ChangeReelColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color, Color::White());
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color, Color(1, 0, 0, 1));
}

// The body starts at scale 0.1, an empty reel, so the first frame leaves the tail exactly at its
// start position.
TEST_F(ReelTest, FirstFrameSetsTheTailToItsEmptyPlace) {
    EXPECT_EQ(reel->startTailPos, Vector3(0.16f, 0.5f, 0.16f));
    EXPECT_EQ(reel->endTailPos, Vector3(1.54f, 0.5f, 1.24f));
    EXPECT_EQ(tail->transform()->localPosition(), reel->startTailPos);
    EXPECT_TRUE(reel->tailMesh);
    EXPECT_TRUE(reel->FakeWindingMesh);
}

// The object assigned as the body may be a bare pivot; the renderer is then found on its child.
// This reel has neither shell nor tail, and its first frame must cope with that.
TEST_F(ReelTest, APieceThatCarriesItsMeshOnAChildIsColouredThere) {
    GameObject* root = GameObject::Create("Reel2");
    auto* second = root->AddComponent<Reel>();
    GameObject* pivot = GameObject::Create("Body", root->transform());
    GameObject* drawn = GameObject::Create("Body Mesh", pivot->transform());
    drawn->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
    second->myReel = pivot;
    // The fixture's own step ran before this reel existed, so it needs a frame of its own to look
    // up the renderer.
    rt.Step(1.0f / 60);
    ASSERT_EQ(second->ReelMesh.get(), drawn->GetComponent<MeshRenderer>());
    second->ChangeReelColor({0, 0, 1, 1});
    EXPECT_EQ(drawn->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color, Color(0, 0, 1, 1));
}

// The shell is the body's scale plus 0.01, in depth as well as across, so that it lies just
// outside the body: 0.7 becomes 0.71 and a depth of 1 becomes 1.01.
TEST_F(ReelTest, TheShellJustCoversTheBody) {
    body->transform()->SetLocalScale({0.7f, 0.7f, 1});
    reel->UpdateWindScale();
    const Vector3 s = shell->transform()->localScale();
    EXPECT_NEAR(s.x, 0.71f, 1e-6f);
    EXPECT_NEAR(s.z, 1.01f, 1e-6f);
}

/// A small roll like the reel's: eight wedges of tape face (radius 0.3 to 1, facing −z at
/// z = −0.2) in sub-mesh 0 but for wedge 0, the tape's loose end, which is in sub-mesh 1 with
/// the hub; the side, facing outwards, in sub-mesh 0.
std::shared_ptr<Mesh> RollMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Roll";
    mesh->subMeshes.resize(2);
    constexpr int kWedges = 8;
    const float step = 6.28318531f / kWedges;
    // Adds four vertices of its own for each quad, so neighbours share none and each keeps a flat
    // normal. The triangles are a, b, c and b, d, c; on the face, inner corners first makes them
    // wind towards −z like their normals.
    auto quad = [&](int subMesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
        const int first = mesh->vertexCount();
        for (const Vector3& p : {a, b, c, d}) {
            mesh->vertices.push_back(p);
            mesh->normals.push_back(normal);
            mesh->uv.push_back({0.5f, 0.5f});
        }
        mesh->subMeshes[size_t(subMesh)].insert(mesh->subMeshes[size_t(subMesh)].end(),
                                                {first, first + 1, first + 2, first + 1, first + 3, first + 2});
    };
    for (int i = 0; i < kWedges; ++i) {
        const Vector3 u0(std::cos(i * step), std::sin(i * step), 0), u1(std::cos((i + 1) * step), std::sin((i + 1) * step), 0);
        const Vector3 face(0, 0, -0.2f);
        quad(i == 0 ? 1 : 0, u0 * 0.3f + face, u1 * 0.3f + face, u0 + face, u1 + face, {0, 0, -1});
        // The first two corners coincide at the centre, so one of the two triangles has no area
        // and the other is the hub's wedge.
        quad(1, face, face, u0 * 0.3f + face, u1 * 0.3f + face, {0, 0, -1});
        // The side also has vertices at z = −0.2, but its normals have no z part, and by that
        // FaceRadii tells them from the face.
        quad(0, u0 + face, u1 + face, u0 + Vector3(0, 0, 0.2f), u1 + Vector3(0, 0, 0.2f), (u0 + u1) * 0.5f);
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// Radii of the vertices that sub-mesh `subMesh` uses on the face (z = −0.2).
std::pair<float, float> FaceRadii(const Mesh& mesh, int subMesh) {
    // If the sub-mesh has nothing on the face, the range comes back inverted (1e9 to -1), so no
    // radius can fall inside it.
    float least = 1e9f, most = -1;
    for (int v : mesh.subMeshes[size_t(subMesh)]) {
        const Vector3& p = mesh.vertices[size_t(v)];
        if (std::fabs(p.z + 0.2f) > 1e-5f || mesh.normals[size_t(v)].z > -0.5f) continue;
        least = std::min(least, std::hypot(p.x, p.y));
        most = std::max(most, std::hypot(p.x, p.y));
    }
    return {least, most};
}

TEST(ReelBandMeshTest, TheFaceIsLaidAgainAsTheRingsAskedForAndTheRestOfTheRollIsKept) {
    const auto roll = RollMesh();
    const ReelBandMesh layout(*roll);
    ASSERT_TRUE(layout.valid());
    Mesh out;
    // An arbitrary version to start from, so that the check below proves the build raises it
    // rather than setting a fixed one.
    out.version = 7;
    // Each ring is a start and end as fractions of the way from hub to edge, and a sub-mesh. On
    // this roll the radius is 0.3 + 0.7 × fraction, so 0.5 falls at 0.65 and 0.75 at 0.825.
    layout.Build({{0, 0.5f, 2}, {0.5f, 0.75f, 3}, {0.75f, 1, 0}}, out);
    EXPECT_GT(out.version, 7u) << "a rebuilt face must be uploaded again";
    ASSERT_EQ(out.subMeshCount(), 4);
    struct Expected {
        int subMesh;
        float from, to;
    };
    for (const Expected e : {Expected{2, 0.3f, 0.65f}, Expected{3, 0.65f, 0.825f}, Expected{0, 0.825f, 1}}) {
        const auto [least, most] = FaceRadii(out, e.subMesh);
        EXPECT_NEAR(least, e.from, 1e-4f) << "sub-mesh " << e.subMesh;
        EXPECT_NEAR(most, e.to, 1e-4f) << "sub-mesh " << e.subMesh;
    }
    // Each ring covers the seven wedges of tape, not the loose end's, in layers of two
    // triangles a wedge; half the face is three of the six layers.
    EXPECT_EQ(out.subMeshes[2].size(), 3u * 7 * 6);
    // The loose end's wedge spans 0° to 45°, and 0.42 is the slope of about 23°. A triangle with
    // two corners on the wedge's lower edge has its centre below that line.
    for (size_t i = 0; i + 2 < out.subMeshes[2].size(); i += 3) {
        const Vector3 centre = (out.vertices[size_t(out.subMeshes[2][i])] + out.vertices[size_t(out.subMeshes[2][i + 1])] +
                                out.vertices[size_t(out.subMeshes[2][i + 2])]) / 3.0f;
        EXPECT_FALSE(centre.y > 0 && centre.y < centre.x * 0.42f) << "a ring covers the loose end's wedge";
    }
    // The hub, the loose end and the side are the roll's own, and the old face is gone.
    EXPECT_EQ(out.subMeshes[1], roll->subMeshes[1]);
    // A quarter of the six layers is one and a half, laid as two: 2 × 7 × 6 = 84 indices, and 48
    // for the side.
    EXPECT_EQ(out.subMeshes[0].size(), 8u * 6 + 2u * 7 * 6);  // the side, then the outer ring
    // Rings face the camera as the roll's face does.
    for (size_t i = 0; i + 2 < out.subMeshes[3].size(); i += 3) {
        const Vector3 a = out.vertices[size_t(out.subMeshes[3][i])], b = out.vertices[size_t(out.subMeshes[3][i + 1])],
                      c = out.vertices[size_t(out.subMeshes[3][i + 2])];
        EXPECT_LT(glm::cross(b - a, c - a).z, 0) << "triangle " << i / 3;
    }

    Mesh flat;
    flat.subMeshes = {{}};
    EXPECT_FALSE(ReelBandMesh(flat).valid()) << "a mesh without a tape face has nothing to lay out";
}

/// A reel whose body draws a roll mesh, so that the bands show as rings.
class ReelBandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("Reel");
        reel = root->AddComponent<Reel>();
        body = GameObject::Create("Body", root->transform());
        body->AddComponent<MeshFilter>()->SetSharedMesh(RollMesh());
        body->AddComponent<MeshRenderer>()->SetSharedMaterials(
            {std::make_shared<Material>(), std::make_shared<Material>("Lit", Color(0.3f, 0.2f, 0.1f, 1))});
        body->transform()->SetLocalScale({0.1f, 0.1f, 1});
        shell = GameObject::Create("Shell", root->transform());
        shell->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>()});
        tail = GameObject::Create("Tail", root->transform());
        tail->AddComponent<MeshRenderer>()->SetSharedMaterials({std::make_shared<Material>(), std::make_shared<Material>()});
        reel->myReel = body;
        reel->fakeWinding = shell->transform();
        reel->Tail = tail;
        rt.Step(1.0f / 60);
    }
    /// Winds a strip of `colour` on as the wind step does: the shell takes the colour, the band
    /// starts, the body grows to `scale` in a few frames.
    void Wind(const Color& colour, float scale) {
        reel->ChangeWindColor(colour);
        reel->StartBand(colour);
        const float from = Scale();
        // The body grows in four equal steps, from 0.1 to 0.4 by way of 0.175, 0.25 and 0.325. The
        // reel is updated after each one, since it takes the fullness from the body's scale.
        for (int step = 1; step <= 4; ++step) {
            const float s = from + (scale - from) * float(step) / 4;
            body->transform()->SetLocalScale({s, s, 1});
            reel->UpdateWindScale();
        }
        reel->EndBand();
        reel->UpdateTailData();  // as the tail comes out after a wind
    }
    // Sets the fullness without starting or ending a band: it grows a band that is already open,
    // and otherwise unwinds.
    void ScaleTo(float s) {
        body->transform()->SetLocalScale({s, s, 1});
        reel->UpdateWindScale();
    }
    float Scale() const { return body->transform()->localScale().x; }
    const Mesh& Drawn() const { return *body->GetComponent<MeshFilter>()->sharedMesh(); }
    /// The colour that the face shows at `fraction` of the way from the hub to the edge.
    Color FaceColourAt(float fraction) const {
        const Mesh& mesh = Drawn();
        const float radius = 0.3f + 0.7f * fraction;
        const auto& materials = body->GetComponent<MeshRenderer>()->sharedMaterials();
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            const auto [least, most] = FaceRadii(mesh, sub);
            // Sub-mesh 1 is left out because the hub and the loose end together span every radius
            // and would match first. The borders are exclusive, so ask for fractions well inside a
            // ring.
            if (least < radius && radius < most && sub != 1)
                return materials[std::min(size_t(sub), materials.size() - 1)]->color;
        }
        // Transparent black equals none of the colours used here, so a gap in the rings fails the
        // comparison.
        return Color(0, 0, 0, 0);
    }
    Color ShellColour() const { return shell->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color; }
    Color TailColour() const { return tail->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color; }

    Runtime rt;
    Reel* reel = nullptr;
    GameObject* body = nullptr;
    GameObject* shell = nullptr;
    GameObject* tail = nullptr;
    const Color red{0.9f, 0.2f, 0.2f, 1}, blue{0.1f, 0.5f, 0.9f, 1}, yellow{1, 0.8f, 0.1f, 1};
};

TEST_F(ReelBandsTest, EachWoundStripKeepsItsOwnRingInTheOrderWoundTheNewestOutside) {
    EXPECT_NE(&Drawn(), RollMesh().get());
    EXPECT_NE(Drawn().name, "Roll") << "the body draws its own copy, not the shared roll";
    // Each wind adds 0.3 of the 0.9 between empty and full, so the rings meet at one and two
    // thirds of the face, and the samples below fall near their middles.
    Wind(red, 0.4f);
    Wind(blue, 0.7f);
    Wind(yellow, 1.0f);
    ASSERT_EQ(reel->bands.size(), 3u);
    EXPECT_EQ(reel->bands[0].colour, red);
    EXPECT_EQ(reel->bands[1].colour, blue);
    EXPECT_EQ(reel->bands[2].colour, yellow);
    EXPECT_FLOAT_EQ(reel->bands[1].outerScale, 0.7f);
    // Each strip holds a third of the tape, and so a third of the face.
    EXPECT_EQ(FaceColourAt(0.15f), red);
    EXPECT_EQ(FaceColourAt(0.5f), blue);
    EXPECT_EQ(FaceColourAt(0.85f), yellow);
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->sharedMaterials()[0]->color, yellow) << "the side is the outer tape";
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->sharedMaterials()[1]->color, Color(0.3f, 0.2f, 0.1f, 1))
        << "the hub keeps its own colour";
}

TEST_F(ReelBandsTest, WhileAStripWindsItsRingGrowsOutsideTheOthersInItsOwnColour) {
    Wind(red, 0.55f);
    // The band is left open here, to look at the face while the strip is still winding.
    reel->StartBand(blue);
    ScaleTo(0.7f);
    ASSERT_EQ(reel->bands.size(), 2u);
    // Rings divide the face by their share of the tape wound so far. At 0.7 red holds 0.45 of 0.6,
    // the inner three quarters; at 1.0 it holds 0.45 of 0.9 and has shrunk to half.
    EXPECT_EQ(FaceColourAt(0.3f), red);
    EXPECT_EQ(FaceColourAt(0.9f), blue);
    ScaleTo(1.0f);
    reel->EndBand();
    EXPECT_EQ(FaceColourAt(0.4f), red) << "the first strip holds half the tape";
    EXPECT_EQ(FaceColourAt(0.6f), blue);
    // At rest the roll keeps what it shows; drawing it again changes nothing.
    const Mesh before = Drawn();
    reel->UpdateWindScale();
    // The mesh was copied beforehand because Drawn returns a reference to the live one, which
    // would equal itself whatever changed.
    EXPECT_EQ(Drawn().vertices, before.vertices);
    EXPECT_EQ(reel->bands.size(), 2u);
}

TEST_F(ReelBandsTest, UnwindingGivesUpTheNewestTapeFirstAndTheShellAndTailFollowTheOuterRing) {
    Wind(red, 0.4f);
    Wind(blue, 0.7f);
    Wind(yellow, 1.0f);
    struct Step {
        float scale;
        size_t bands;
        Color outer;
    };
    // A band goes as soon as the scale is down to the outer scale of the band beneath it. Yellow
    // still shows at 0.8 but is gone at exactly 0.7, where blue ends, and at 0.3 only part of red
    // is left.
    for (const Step step : {Step{0.8f, 3, yellow}, Step{0.7f, 2, blue}, Step{0.5f, 2, blue}, Step{0.3f, 1, red}}) {
        ScaleTo(step.scale);
        ASSERT_EQ(reel->bands.size(), step.bands) << "at scale " << step.scale;
        EXPECT_EQ(reel->bands.back().colour, step.outer) << "at scale " << step.scale;
        EXPECT_EQ(FaceColourAt(0.95f), step.outer) << "at scale " << step.scale;
        EXPECT_EQ(ShellColour(), step.outer) << "at scale " << step.scale;
        // Nothing here updates the tail directly, so the scale update itself must pass the new
        // outer colour on to it.
        EXPECT_EQ(TailColour(), step.outer) << "at scale " << step.scale;
        EXPECT_EQ(FaceColourAt(0.05f), red) << "the first strip stays innermost";
    }
    // 0.1 is the empty scale, so the last band must go as well, not stay behind with no width.
    ScaleTo(0.1f);
    EXPECT_TRUE(reel->bands.empty()) << "an empty roll holds no tape";
    // The next level's strips wind onto the empty roll from the inside again.
    Wind(blue, 0.55f);
    ASSERT_EQ(reel->bands.size(), 1u);
    EXPECT_EQ(FaceColourAt(0.1f), blue);
}

}  // namespace
}  // namespace spool
