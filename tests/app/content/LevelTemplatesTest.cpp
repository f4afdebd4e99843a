// The shipped level templates: the committed files are what the construction tools build from
// the level sources, they load and validate, and every strip is whole and lies on the board.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scripts/CurveTower.h"
#include "Scripts/GameRegistry.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/RotatePivot.h"
#include "app/content/LevelTemplates.h"
#include "app/edit/EditorScene.h"
#include "app/host/PlatformComponents.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/DeformableSystem.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/SceneReader.h"
#include "tests/app/content/ContentCopy.h"

namespace spool {
namespace {

namespace fs = std::filesystem;

// The length of the strip when unfolded: the centre plus each fold on both sides, turns left out.
// A centre of 6 with one right fold of 2 gives 8. EveryStripIsWhole compares this with the summed
// part meshes.
float FlatLength(const StripSpec& spec) {
    float sum = static_cast<float>(spec.centre);
    // Pointers keep the two fold lists from being copied into the braced list.
    for (const auto* side : {&spec.right, &spec.left})
        for (const FoldSpec& fold : *side) sum += static_cast<float>(fold.length);
    return sum;
}

// Looks at x and y only, with the board centred on the origin; the tests check the height
// themselves. The small slack lets a vertex lie exactly on the rim despite rounding.
bool OnBoard(const Vector3& p) {
    return std::abs(p.x) <= LevelTemplates::kBoardHalfWidth + 1e-4f &&
           std::abs(p.y) <= LevelTemplates::kBoardHalfHeight + 1e-4f;
}

class LevelTemplatesTest : public ::testing::Test {
protected:
    // Runs once for the whole suite: the tests below load and build with the component types and
    // assets registered here. The tower tests further down do not use this fixture and so register
    // both for themselves.
    static void SetUpTestSuite() {
        RegisterPlatformComponents();
        RegisterGameComponents();
        ASSERT_EQ(LevelTemplates::RegisterAssets(ShippedContent()), "");
    }
    // Reads the folder anew on each call. The check is an EXPECT because ASSERT needs a function
    // that returns void; a fault is therefore recorded, and the caller goes on with whatever list
    // came back.
    static std::vector<LevelSource> Sources() {
        std::string error;
        std::vector<LevelSource> sources = LevelTemplates::ReadSources(ShippedContent() / "levels", error);
        EXPECT_EQ(error, "");
        return sources;
    }
    // Hands back the load result unchecked, so a caller tests ok() before it touches the roots.
    // The result owns the roots: pointers taken from them last only as long as it does, unless a
    // root is moved into a scene.
    static LoadResult Load(const std::string& name) {
        return SceneReader::ReadPrefabFile(ShippedContent() / "levels" / (name + ".prefab.json"));
    }
};

// Builds all templates into a temporary folder and compares them byte for byte with the committed
// ones, so a change to a source or to the construction tools fails here until the templates are
// built again.
TEST_F(LevelTemplatesTest, RegeneratingTheTemplatesGivesTheCommittedFiles) {
    TempFolder folder;
    const fs::path out = folder.path;
    std::string error;
    const auto written = LevelTemplates::WriteAll(ShippedContent() / "levels", out, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(written.size(), Sources().size());
    for (const LevelSource& spec : Sources()) {
        const std::string file = spec.name + ".prefab.json";
        // Compared inside EXPECT_TRUE so that a mismatch prints the short message below and not
        // two whole prefab files.
        EXPECT_TRUE(ReadBytes(out / file) == ReadBytes(ShippedContent() / "levels" / file))
            << file << " differs from what the tools build from its source (" << (out / file).string()
            << "); run `spool build-levels` and commit the result";
    }
    // The message names files in this folder, so after a failure it is kept for comparing them by
    // hand.
    if (HasFailure()) folder.Keep();
}

TEST_F(LevelTemplatesTest, RewritingTheConstructionSceneGivesTheCommittedFile) {
    TempFolder folder;
    const fs::path out = folder / "Editor.scene.json";
    ASSERT_EQ(EditorScene::Write(out), "");
    EXPECT_TRUE(ReadBytes(out) == ReadBytes(ShippedContent() / "scenes" / "Editor.scene.json"))
        << "Editor.scene.json differs from what the construction kit writes (" << out.string()
        << "); run `spool build-levels` and commit the result";
    if (HasFailure()) folder.Keep();
}

TEST_F(LevelTemplatesTest, TheCatalogueHoldsAGentleStartTwoInnerLevelsAndWinnableChallenges) {
    const auto catalogue = Sources();
    int regular = 0, challenges = 0;
    bool twoInner = false;
    for (const auto& spec : catalogue) {
        (spec.challenge ? challenges : regular)++;
        twoInner = twoInner || spec.innerLevels.size() >= 2;
    }
    EXPECT_GE(regular, 3);
    EXPECT_GE(challenges, 2);
    EXPECT_TRUE(twoInner);
    // The first source is the gentle start: one inner level, one strip and a single fold, on
    // either side. The two ASSERTs on the sizes come first because the line after them indexes
    // both lists.
    const auto& first = catalogue.front();
    ASSERT_EQ(first.innerLevels.size(), 1u);
    ASSERT_EQ(first.innerLevels[0].strips.size(), 1u);
    EXPECT_EQ(first.innerLevels[0].strips[0].right.size() + first.innerLevels[0].strips[0].left.size(), 1u);
    // Every unfold costs a move: a challenge is winnable when its moves cover its folds.
    for (const auto& spec : catalogue) {
        for (const auto& inner : spec.innerLevels) {
            // Counted over all strips of one inner level, since they share its moves: two strips
            // with two folds and one fold need at least 3 moves.
            size_t folds = 0;
            for (const auto& strip : inner.strips) folds += strip.right.size() + strip.left.size();
            EXPECT_GE(static_cast<size_t>(inner.moves), folds) << spec.name;
        }
    }
}

// Checks that the saved prefab carries what the source says: a single root with a MainLevel on it,
// the challenge flag, and the moves of each inner level in the same order.
TEST_F(LevelTemplatesTest, EveryTemplateLoadsAndValidates) {
    for (const LevelSource& spec : Sources()) {
        LoadResult loaded = Load(spec.name);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        ASSERT_EQ(loaded.roots.size(), 1u);
        auto* level = loaded.roots[0]->GetComponent<MainLevel>();
        ASSERT_NE(level, nullptr) << spec.name;
        EXPECT_EQ(level->challenge, spec.challenge) << spec.name;
        // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(level->Levels.size(), spec.innerLevels.size()) << spec.name;
        for (size_t i = 0; i < level->Levels.size(); ++i)
            EXPECT_EQ(level->Levels[i].moves, spec.innerLevels[i].moves);
    }
}

// Looks at the loaded parts before any deformer has run: the prefab is not put into a scene, and
// the vertices are those of the shared mesh. What folding does to them is left to the next test.
TEST_F(LevelTemplatesTest, EveryStripIsWholeAndLiesFlatOnTheBoard) {
    for (const LevelSource& spec : Sources()) {
        LoadResult loaded = Load(spec.name);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        auto* level = loaded.roots[0]->GetComponent<MainLevel>();
        for (size_t i = 0; i < spec.innerLevels.size(); ++i) {
            const auto lines = level->Levels[i].level->GetComponentsInChildren<Line>(true);
            // The lines are matched to the strips by index from here on, so the builder has to
            // create them in the order of the source.
            ASSERT_EQ(lines.size(), spec.innerLevels[i].strips.size()) << spec.name;
            for (size_t s = 0; s < lines.size(); ++s) {
                const Line* line = lines[s];
                const std::string where = spec.name + " " + line->gameObject()->name;
                EXPECT_EQ(line->GetComponentsInChildren<CurveDisplaceDeformer>(true).size(), 1u) << where;
                // Catches a part that is missing, doubled or cut to the wrong length, even when
                // the rest of the strip looks right.
                EXPECT_FLOAT_EQ(line->PartMeshLength(), FlatLength(spec.innerLevels[i].strips[s])) << where;
                for (Deformable* part : line->GetComponentsInChildren<Deformable>(true)) {
                    const auto mesh = part->GetComponent<MeshFilter>()->sharedMesh();
                    ASSERT_NE(mesh, nullptr) << where;
                    for (const Vector3& v : mesh->vertices) {
                        // Mesh vertices are local to their part; the limits of the board hold only
                        // after the part's transform is applied.
                        const Vector3 p = part->transform()->TransformPoint(v);
                        ASSERT_TRUE(OnBoard(p)) << where << " " << part->gameObject()->name;
                        // Up from the board is negative z: a flat strip may rise 0.1 at most and,
                        // but for rounding, may not go below 0.
                        ASSERT_GE(p.z, -0.1f) << where;
                        ASSERT_LE(p.z, 1e-4f) << where;
                    }
                }
            }
        }
    }
}

TEST_F(LevelTemplatesTest, FoldedStripsStayOnTheBoardAndAboveIt) {
    for (const LevelSource& spec : Sources()) {
        // A runtime for each source, so that its scene holds this level alone.
        Runtime rt;
        std::string error;
        auto root = LevelTemplates::Build(spec, error);
        ASSERT_NE(root, nullptr) << error;
        // The scene takes over the root, and the plain pointer stays good while `rt` lives.
        GameObject* level = rt.activeScene().AddRoot(std::move(root));
        // Folds the parts. It has to come after AddRoot and before GetMesh is read, or the
        // vertices below would not show the folded strip.
        DeformableSystem::UpdateAll();
        for (Deformable* part : level->GetComponentsInChildren<Deformable>()) {
            for (const Vector3& v : part->GetMesh()->vertices) {
                const Vector3 p = part->transform()->TransformPoint(v);
                ASSERT_TRUE(OnBoard(p)) << spec.name << " " << part->gameObject()->name;
                ASSERT_LE(p.z, 1e-4f) << spec.name << ": nothing sinks into the board";
                ASSERT_GE(p.z, -0.25f) << spec.name << ": two folds stack at most three layers";
            }
        }
    }
}

// Puts the level built from its source and the one loaded from its prefab side by side and
// compares them vertex by vertex, so that anything the folding needs but the prefab loses on the
// way to disk and back shows up.
TEST_F(LevelTemplatesTest, ALoadedTemplateFoldsExactlyLikeTheBuiltOne) {
    for (const LevelSource& spec : Sources()) {
        Runtime rt;
        std::string error;
        GameObject* built = rt.activeScene().AddRoot(LevelTemplates::Build(spec, error));
        LoadResult loaded = Load(spec.name);
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        GameObject* copy = rt.activeScene().AddRoot(std::move(loaded.roots[0]));
        // One update folds both levels, so they are compared in the same state.
        DeformableSystem::UpdateAll();
        const auto a = built->GetComponentsInChildren<Deformable>();
        const auto b = copy->GetComponentsInChildren<Deformable>();
        // The parts are paired by index, so both trees must list them in the same order. This
        // check and the two on deformers and vertices stop the test before an index can run past
        // the shorter list.
        ASSERT_EQ(a.size(), b.size()) << spec.name;
        for (size_t p = 0; p < a.size(); ++p) {
            ASSERT_EQ(a[p]->deformerElements.size(), b[p]->deformerElements.size()) << spec.name;
            const auto& va = a[p]->GetMesh()->vertices;
            const auto& vb = b[p]->GetMesh()->vertices;
            ASSERT_EQ(va.size(), vb.size());
            for (size_t v = 0; v < va.size(); ++v) {
                // Taken to world space first, so a wrong transform counts as much as a wrong
                // vertex.
                const Vector3 pa = a[p]->transform()->TransformPoint(va[v]);
                const Vector3 pb = b[p]->transform()->TransformPoint(vb[v]);
                ASSERT_LT(math::Distance(pa, pb), 1e-4f) << spec.name << " " << a[p]->gameObject()->name;
            }
        }
        // A hinge between two parts starts at 180 degrees, its flap turned right over; the root
        // pivot carries no fold and is passed over.
        for (RotatePivot* hinge : copy->GetComponentsInChildren<RotatePivot>())
            if (!hinge->IsRootPivot()) {
                EXPECT_NEAR(hinge->startAngle, 180, 1e-3f) << spec.name;
            }
    }
}

// A spec made in memory has not been through the parser, so Build must check the ranges itself.
// Its message starts with the template's name, where the parser's starts with the file's.
TEST_F(LevelTemplatesTest, ABadStripNamesTheTemplateAndTheStrip) {
    LevelSource spec{"Broken", false, {InnerLevelSpec{5, {StripSpec{}}, {}, {}}}};
    // One right fold of length 0, just below the allowed 1 to 8.
    spec.innerLevels[0].strips[0].right = {{0}};
    std::string error;
    EXPECT_EQ(LevelTemplates::Build(spec, error), nullptr);
    EXPECT_EQ(error, "Broken: innerLevels[0].strips[0].right[0].length: must be 1 to 8, got 0");
}

}  // namespace
}  // namespace spool

namespace spool {
namespace {

/// Two strips crossing at the origin: A along x through its root, B across it with its first
/// right flap folded over the crossing; a tower stands there, A on top.
LevelSource Crossing() {
    // A position is the end from which the centre part runs. A starts at x = -3 and is 6 long, so
    // it reaches x = 3 and passes the origin halfway.
    StripSpec a;
    a.color = LineColor::Red;
    a.centre = 6;
    a.right = {{2}};
    a.position = {-3, 0, 0};
    StripSpec b;
    b.color = LineColor::Green;
    b.centre = 4;
    b.right = {{2}};
    // Turned by 90 degrees, B's centre runs from y = -2.5 to 1.5. The right flap, 2 long, folds
    // back from there to y = -0.5 and so covers the origin: two layers of B lie at the crossing.
    b.position = {0, -2.5f, 0};
    b.angle = 90;
    TowerSpec tower;
    // Each entry gives the strip's index, the hinge and the parts at the crossing. "right0" is the
    // first entry of `right`. B lists its centre as well as the flap because both layers lie
    // there; the tower test expects the configs in this same order.
    tower.strips = {{0, "centre", {"centre"}}, {1, "right0", {"centre", "right0"}}};
    return {"Crossing", false, {InnerLevelSpec{5, {a, b}, {tower}, {}}}};
}

// Each strip has to be bent by the curve of the other one, on every part named for the tower, and
// that curve has to be the last in the part's list. Build does all the wiring; no runtime or
// update is needed to see it.
TEST(LevelTemplatesTowerTest, EachStripsTowerCurveIsListedLastOnTheOtherStripsTowerParts) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    ASSERT_EQ(LevelTemplates::RegisterAssets(fs::path(SPOOL_SOURCE_DIR) / "content"), "");
    std::string error;
    auto root = LevelTemplates::Build(Crossing(), error);
    ASSERT_NE(root, nullptr) << error;
    auto* tower = root->GetComponentInChildren<CurveTower>(true);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->configs.size(), 2u);
    ASSERT_EQ(tower->linesHierarchy.size(), 2u);
    const auto lines = root->GetComponentsInChildren<Line>(true);
    ASSERT_EQ(lines.size(), 2u);
    // Finds a part of one strip by its object name, null if there is none. The cast on the last
    // return is needed because a lambda's returns must all have the same type.
    auto part = [&](const Line* line, const std::string& name) {
        for (Deformable* d : line->GetComponentsInChildren<Deformable>(true))
            if (d->gameObject()->name == name) return d;
        return static_cast<Deformable*>(nullptr);
    };
    struct Case {
        const Line* line;
        const char* part;
        size_t curveOf;  // the entry whose curve lifts this part
    };
    // A is entry 0 and B entry 1, so A's part expects curve 1 and both parts of B expect curve 0.
    for (const Case& k :
         {Case{lines[0], "Root", 1}, Case{lines[1], "Root", 0}, Case{lines[1], "PartR0", 0}}) {
        Deformable* d = part(k.line, k.part);
        ASSERT_NE(d, nullptr) << k.part;
        ASSERT_FALSE(d->deformerElements.empty());
        EXPECT_EQ(d->deformerElements.back().component.get(), tower->configs[k.curveOf].curve.get())
            << k.line->gameObject()->name << " " << k.part;
    }
    // The hinge names of the spec turn into objects here: "centre" becomes the root hinge,
    // "right0" becomes HingeR0. Each curve is named after the colour of its own strip, not of the
    // strip it bends.
    EXPECT_EQ(tower->configs[0].rotatePivot->gameObject(), tower->linesHierarchy[0].get());
    EXPECT_EQ(tower->configs[0].rotatePivot->gameObject()->name, "RootHinge");
    EXPECT_EQ(tower->configs[1].rotatePivot->gameObject()->name, "HingeR0");
    EXPECT_EQ(tower->configs[0].curve->gameObject()->name, "Curve from Red");
    EXPECT_EQ(tower->configs[1].curve->gameObject()->name, "Curve from Green");
}

TEST(LevelTemplatesTowerTest, ABadTowerNamesTheTemplateTheTowerAndTheField) {
    struct Case {
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*spoil)(TowerSpec&);
        const char* error;
    };
    const std::string at = "Crossing: innerLevels[0].towers[0].";
    // Each case spoils one thing in a tower that builds as it stands, so the message can only come
    // from that change.
    const Case cases[] = {
        {[](TowerSpec& t) { t.strips.pop_back(); }, "strips: a tower holds two crossing strips, got 1"},
        {[](TowerSpec& t) { t.strips[1].strip = 5; }, "strips[1].strip: no strip 5 in the inner level"},
        {[](TowerSpec& t) { t.strips[1].strip = 0; }, "strips[1].strip: a strip cannot cross itself"},
        {[](TowerSpec& t) { t.strips[1].hinge = "right7"; },
         "strips[1].hinge: the strip has no hinge \"right7\""},
        {[](TowerSpec& t) { t.strips[0].parts = {"left0"}; },
         "strips[0].parts: the strip has no part \"left0\""},
        {[](TowerSpec& t) { t.strips[0].parts.clear(); },
         "strips[0].parts: name the parts that pass under the tower"},
    };
    for (const Case& k : cases) {
        // A fresh spec for each case keeps the faults from adding up.
        LevelSource spec = Crossing();
        k.spoil(spec.innerLevels[0].towers[0]);
        std::string error;
        EXPECT_EQ(LevelTemplates::Build(spec, error), nullptr);
        EXPECT_EQ(error, at + k.error);
    }
}

}  // namespace
}  // namespace spool
