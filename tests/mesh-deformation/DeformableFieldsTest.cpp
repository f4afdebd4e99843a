// Deformables and deformers in scene files and copies.
#include <gtest/gtest.h>

#include "mesh-deformation/BendDeformer.h"
#include "mesh-deformation/CurveDisplaceDeformer.h"
#include "mesh-deformation/Deformable.h"
#include "mesh-deformation/TwistDeformer.h"
#include "platform/core/Runtime.h"
#include "platform/serialize/ComponentTypes.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/SceneReader.h"
#include "platform/serialize/SceneWriter.h"

using namespace spool;

namespace {

// The references point forwards: Part names deformers 2 and 3, which stand later in the text. The
// axis refers to id 1, the object that carries the bend, while the field holds a transform.
constexpr const char* kStrip = R"({"name": "Strip", "children": [
  {"name": "Part", "components": [
     {"type": "Deformable", "cullingMode": "AlwaysUpdate",
      "deformerElements": [{"component": {"ref": 2}, "active": true}, {"component": {"ref": 3}, "active": false}]}]},
  {"name": "Bend", "id": 1, "components": [
     {"type": "BendDeformer", "id": 2, "angle": 180, "mode": "Limited", "top": 0.1257, "axis": {"ref": 1}}]},
  {"name": "Peel", "components": [
     {"type": "CurveDisplaceDeformer", "id": 3, "factor": 1.2,
      "curve": {"keys": [[0, 1.2, 0, 0], [0.9, 0, 0, 0]], "preWrapMode": "Clamp", "postWrapMode": "Clamp"}}]}]})";

// The reader resolves the "type" strings of the scene text through these names. Each test calls
// this first, so that it can also run alone.
void RegisterTypes() {
    ComponentTypes::Register<Deformable>("Deformable");
    ComponentTypes::Register<BendDeformer>("BendDeformer");
    ComponentTypes::Register<TwistDeformer>("TwistDeformer");
    ComponentTypes::Register<CurveDisplaceDeformer>("CurveDisplaceDeformer");
}

}  // namespace

TEST(DeformableFields, AStripLoadsWithItsDeformerListAndCopiesPointAtTheCopiedDeformers) {
    RegisterTypes();
    Runtime rt;
    LoadResult loaded = SceneReader::ReadPrefabText(kStrip, "strip.prefab.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    GameObject& templ = *loaded.roots.front();
    auto* part = templ.transform()->Find("Part")->gameObject()->GetComponent<Deformable>();
    auto* bend = templ.transform()->Find("Bend")->gameObject()->GetComponent<BendDeformer>();
    ASSERT_EQ(part->deformerElements.size(), 2u);
    // The element must hold the component built from the later Bend object, so a reference has to
    // be resolved once its target exists.
    EXPECT_EQ(part->deformerElements[0].component.get(), bend);
    EXPECT_FALSE(part->deformerElements[1].active);
    EXPECT_EQ(part->cullingMode, CullingMode::AlwaysUpdate);
    EXPECT_FLOAT_EQ(bend->angle, 180);
    EXPECT_EQ(bend->axis.get(), bend->transform());
    auto* peel = templ.transform()->Find("Peel")->gameObject()->GetComponent<CurveDisplaceDeformer>();
    // Both times are key times, 0 and 0.9, so the expected numbers are the key values themselves
    // and no interpolation enters the check.
    EXPECT_NEAR(peel->curve->Evaluate(0), 1.2f, 1e-6f);
    EXPECT_NEAR(peel->curve->Evaluate(0.9f), 0.0f, 1e-6f);

    GameObject* copy = Instantiate(templ, Vector3(0), math::Identity());
    auto* copiedPart = copy->transform()->Find("Part")->gameObject()->GetComponent<Deformable>();
    auto* copiedBend = copy->transform()->Find("Bend")->gameObject()->GetComponent<BendDeformer>();
    ASSERT_EQ(copiedPart->deformerElements.size(), 2u);
    // A reference inside the copied hierarchy must move to the copy's own bend. If it kept the
    // template's, editing the template would bend every copy; the next check shows that the two
    // are distinct objects.
    EXPECT_EQ(copiedPart->deformerElements[0].component.get(), copiedBend);
    EXPECT_NE(copiedBend, bend);
}

TEST(DeformableFields, AnUnknownEnumNameIsAContentErrorNamingTheField) {
    RegisterTypes();
    Runtime rt;
    LoadResult loaded =
        SceneReader::ReadPrefabText(R"({"name": "P", "components": [{"type": "BendDeformer", "mode": "Sideways"}]})",
                                    "bad.prefab.json");
    ASSERT_FALSE(loaded.ok());
    // The message has to let an author find the mistake, so it must carry the file name passed to
    // the reader as well as the name of the offending field.
    EXPECT_NE(loaded.error.find("bad.prefab.json"), std::string::npos);
    EXPECT_NE(loaded.error.find("mode"), std::string::npos);
    // A failed read hands back no roots, so a caller cannot go on with a half-read prefab.
    EXPECT_TRUE(loaded.roots.empty());
}
