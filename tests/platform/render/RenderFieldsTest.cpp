/*
 * Checks that render components take their fields from scene text and that a copied renderer keeps
 * its materials apart from the original's. The fixture registers the component types and puts
 * named assets into the global AssetLibrary, through which names in the text become shared
 * objects. Loading yields either root objects or an error that names the file and the field.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/SceneReader.h"

using namespace spool;

namespace {

struct RenderFieldsTest : ::testing::Test {
    Runtime rt;
    std::shared_ptr<Material> face = std::make_shared<Material>("Lit", Color(1, 0, 0));
    std::shared_ptr<Material> back = std::make_shared<Material>("Lit", Color(0, 0, 1));
    std::shared_ptr<Mesh> part = std::make_shared<Mesh>();

    RenderFieldsTest() {
        // Scene text names component types as strings, so the types have to be registered before a
        // scene is read.
        RegisterRenderComponentTypes();
        // Scene text refers to assets by this name. Both materials are constructed with "Lit", so
        // that string could not tell them apart.
        face->name = "RedFace";
        back->name = "RedBack";
        part->name = "Part3";
        AssetLibrary::Global().Add(face);
        AssetLibrary::Global().Add(back);
        AssetLibrary::Global().Add(part);
    }
    // The library is global, so assets left in it would still be there for the next test.
    ~RenderFieldsTest() override { AssetLibrary::Global().Clear(); }
};

}  // namespace

TEST_F(RenderFieldsTest, SceneFilesGiveMeshesMaterialsShadowsAndBursts) {
    const char* scene = R"({"objects": [{"name": "Part", "components": [
        {"type": "MeshFilter", "sharedMesh": "Part3"},
        {"type": "MeshRenderer", "sharedMaterials": ["RedFace", "RedBack"], "shadowCastingMode": "Off"},
        {"type": "ParticleSystem", "burstCount": 7, "startColor": [1, 1, 0, 1]},
        {"type": "Light", "intensity": 0.5}]}]})";
    // The scene text is passed in directly; the second argument serves as the file name in error
    // messages.
    LoadResult result = SceneReader::ReadSceneText(scene, "part.json");
    ASSERT_TRUE(result.ok()) << result.error;
    GameObject& go = *result.roots.at(0);
    EXPECT_EQ(go.GetComponent<MeshFilter>()->sharedMesh(), part);
    auto* renderer = go.GetComponent<MeshRenderer>();
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[1], back);
    EXPECT_FALSE(renderer->castShadows());
    EXPECT_EQ(go.GetComponent<ParticleSystem>()->burstCount, 7);
    EXPECT_EQ(go.GetComponent<ParticleSystem>()->startColor, Color(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(go.GetComponent<Light>()->intensity, 0.5f);
}

TEST_F(RenderFieldsTest, ABadShadowModeIsAnErrorNamingTheFileAndField) {
    const char* scene = R"({"objects": [{"name": "Part", "components": [
        {"type": "MeshRenderer", "shadowCastingMode": "Sometimes"}]}]})";
    LoadResult result = SceneReader::ReadSceneText(scene, "bad.json");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("bad.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("shadowCastingMode"), std::string::npos) << result.error;
    // Nothing of a scene that fails to load is handed back, not even the objects read before the
    // error.
    EXPECT_TRUE(result.roots.empty());
}

// materials() puts the renderer's own instances into its shared list, so copying that list gives
// the copy pointers to the original's instances. The copy's first call to materials() makes new
// ones, while the original keeps returning the same instances as before.
TEST_F(RenderFieldsTest, ACopyOfARendererWithInstancesGetsItsOwnInstancesOnAccess) {
    GameObject* original = GameObject::Create("Part");
    auto* renderer = original->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({face, back});
    auto instances = renderer->materials();
    GameObject* copy = Instantiate(*original);
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(copied->sharedMaterial(), instances[0]);  // the list is copied as it is
    auto own = copied->materials();
    EXPECT_NE(own[0], instances[0]);  // but the original's instance is not the copy's own
    EXPECT_EQ(renderer->materials(), instances);
}
