// Content checks of the progression controller and of the template lists it reads.
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include "FlowTestScene.h"
#include "Scripts/GameContent.h"
#include "platform/curves/CurveAsset.h"
#include "platform/render/Mesh.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Sprite.h"

namespace spool::flowtest {
namespace {

namespace fs = std::filesystem;

// Checks a controller built by hand, without the scene. The templates come from the base fixture,
// and the controller shares its config objects, so a change made through one is seen through the
// other. The member named controller hides the base accessor controller(), which reads the live
// instance.
class LevelsControllerValidationTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Called directly because no scene is loaded here to call it. The configs need names since
        // the error messages quote them.
        MakeContent();
        levelsConfig->name = "LevelsConfig";
        challengesConfig->name = "ChallengesConfig";
        auto* object = GameObject::Create("Controller");
        object->SetActive(false);  // checked as loaded, before it starts
        controller = object->AddComponent<LevelsController>();
        controller->levelsConfig = levelsConfig;
        controller->ChallengesConfig = challengesConfig;
        controller->picturesConfig = picturesConfig;
        controller->Paper = GameObject::Create("Paper")->transform();
    }
    LevelsController* controller = nullptr;
};

// The baseline for the tests below: each of them changes this setup and expects the one matching
// message, or none.
TEST_F(LevelsControllerValidationTest, SoundContentPasses) {
    EXPECT_EQ(controller->Validate(), "");
}

// Each case breaks one field and compares the whole message. The bounds follow from the default
// spec: 11 is one more than its 10 levels, and 0 is one below the lowest allowed repeat count for
// its 2 challenges.
TEST_F(LevelsControllerValidationTest, BrokenSettingsNameTheirField) {
    struct Case {
        void (*breakIt)(LevelsController&);
        const char* error;
    };
    const Case cases[] = {
        {[](LevelsController& c) { c.challengeEveryN = 0; }, "challengeEveryN: must be at least 1, got 0"},
        {[](LevelsController& c) { c.repeatLastLevels = 11; },
         "repeatLastLevels: must lie between 1 and the 10 levels the list \"LevelsConfig\" names, got 11"},
        {[](LevelsController& c) { c.repeatLastChallenges = 0; },
         "repeatLastChallenges: must lie between 1 and the 2 challenges the list \"ChallengesConfig\" names, got 0"},
        {[](LevelsController& c) { c.levelsConfig = nullptr; }, "levelsConfig: no level list is set"},
        {[](LevelsController& c) { c.ChallengesConfig->Levels.clear(); },
         "ChallengesConfig: must list at least one challenge when challengeEveryN is above 1"},
        {[](LevelsController& c) { c.Paper.Reset(); }, "Paper: the backing sheet of the picture is not set"},
    };
    for (const Case& c : cases) {
        // Taken before the break because one case clears the list inside the config shared with
        // the fixture. Resetting the controller's pointer would not bring those entries back; the
        // copy keeps the template pointers.
        auto saved = std::make_shared<LevelsConfig>(*challengesConfig);
        c.breakIt(*controller);
        EXPECT_EQ(controller->Validate(), c.error);
        // Restore for the next case.
        controller->challengeEveryN = 5;
        controller->repeatLastLevels = 2;
        controller->repeatLastChallenges = 2;
        controller->levelsConfig = levelsConfig;
        challengesConfig->Levels = saved->Levels;
        controller->Paper = GameObject::Create("Paper")->transform();
    }
}

// A period of 1 means no challenge slots, so even a missing challenge list is accepted. Above 1 an
// empty list is an error, as the case table shows.
TEST_F(LevelsControllerValidationTest, APeriodOfOneNeedsNoChallenges) {
    controller->challengeEveryN = 1;
    controller->ChallengesConfig = nullptr;
    EXPECT_EQ(controller->Validate(), "");
}

// The index in the message is zero-based, so it names the fourth template.
TEST_F(LevelsControllerValidationTest, ATemplateWithoutMainLevelIsNamed) {
    levelsConfig->Levels[3] = std::make_shared<Prefab>("Bare", GameObject::CreateDetached("Bare"));
    EXPECT_EQ(controller->Validate(), "levelsConfig.Levels[3]: the template has no MainLevel at its root");
}

// Runs the loaders on real files in a temporary folder and on a library of its own, so nothing
// reaches the global one. The process ID in the folder name keeps test processes running side by
// side apart.
class TemplateListFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("spool-lists-" + std::to_string(::getpid()));
        fs::create_directories(folder / "levels");
        fs::create_directories(folder / "pictures");
        // The templates have to be in the library before any list is loaded, because the lists
        // refer to them by name.
        library.Add(MakeLevelTemplate("Level01", 1, 1, 3));
        library.Add(MakePictureTemplate("Picture01", 3));
        Write("levels/LevelsConfig.json", R"({"Levels": ["Level01"]})");
        Write("levels/ChallengesConfig.json", R"({"Levels": ["Level01"]})");
        Write("pictures/PicturesConfig.json", R"({"Pictures": ["Picture01"]})");
    }
    void TearDown() override { fs::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader reads it. An existing file is replaced, which the case loops rely on.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // Declared before the library and so destroyed after it: the templates the library holds are
    // released while the runtime still exists.
    Runtime runtime;
    fs::path folder;
    AssetLibrary library;
};

TEST_F(TemplateListFileTest, ListsBecomeAssetsNamedAfterTheirFiles) {
    ASSERT_EQ(GameContent::LoadTemplateLists(folder, library), "");
    auto levels = library.Find<LevelsConfig>("LevelsConfig");
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->Levels.size(), 1u);
    EXPECT_EQ(levels->Levels[0]->name, "Level01");
    EXPECT_TRUE(library.Find<LevelsConfig>("ChallengesConfig"));
    EXPECT_TRUE(library.Find<PicturesConfig>("PicturesConfig"));
}

// Just LevelsConfig.json is rewritten, while the other two lists stay valid, so the error has to
// come from it. Messages are searched for a part, as they also carry the file name.
TEST_F(TemplateListFileTest, BadListsNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Entry numbers are zero-based, so "Level09" is Levels[1]. The last text is 12 characters long
    // and ends inside the array, which puts the parse error at column 13, one past its end.
    const Case cases[] = {
        {R"({"Levels": ["Level01", "Level09"]})", "Levels[1]: no prefab named \"Level09\""},
        {R"({"Levels": [3]})", "Levels[0]: expected a prefab name, got 3"},
        {R"({"Level": []})", "Levels: expected an array of prefab names"},
        {R"({"Levels": []})", "Levels: must list at least one template"},
        {R"({"Levels": [)", "malformed JSON: parse error at line 1, column 13"},
    };
    for (const Case& c : cases) {
        Write("levels/LevelsConfig.json", c.text);
        const std::string error = GameContent::LoadTemplateLists(folder, library);
        EXPECT_NE(error.find("LevelsConfig.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The same file is written three times: with keys whose first numbers fall from 1 to 0, cut off
// early, and correct. The last load shows that the earlier failures do not block a later good one.
TEST_F(TemplateListFileTest, ABadCurveFileIsNamed) {
    fs::create_directories(folder / "curves");
    std::ofstream(folder / "curves" / "ease.curve.json") << R"({"keys": [[1, 0, 0, 0], [0, 1, 0, 0]]})";
    const std::string error = GameContent::LoadCurves(folder, library);
    EXPECT_NE(error.find("ease.curve.json"), std::string::npos) << error;
    std::ofstream(folder / "curves" / "ease.curve.json") << "{\"keys\": [\n  [0, 0, 0, 0],\n  [1, 1, 0, 0]\n";
    EXPECT_NE(GameContent::LoadCurves(folder, library).find("ease.curve.json: malformed JSON: parse error at line 4"),
              std::string::npos);
    std::ofstream(folder / "curves" / "ease.curve.json") << R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]})";
    EXPECT_EQ(GameContent::LoadCurves(folder, library), "");
    auto curve = library.Find<CurveAsset>("ease");
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->curve.Evaluate(1), 1, 1e-6);
}

}  // namespace
}  // namespace spool::flowtest

namespace spool::flowtest {
namespace {

// Loads one good file first, then a series of broken ones. The texture stays on disk throughout,
// so cases that use "dot.png" fail on the named field and not on a missing image.
TEST_F(TemplateListFileTest, PictureMaterialsAndSpritesLoadWithTheirTexturesAndBadEntriesAreNamed) {
    // A 1 x 1 texture, white with alpha 128: a texel painted at half the picture.
    std::string pngError;
    ASSERT_TRUE(PngWriter::Write((folder / "pictures" / "dot.png").string(), FramePixels{1, 1, {255, 255, 255, 128}},
                                 pngError))
        << pngError;
    Write("pictures/Art.materials.json", R"({"materials": [{"name": "Dot", "texture": "dot.png"}],
                                            "sprites": [{"name": "DotSprite", "texture": "dot.png", "pixelsPerUnit": 10}]})");
    ASSERT_EQ(GameContent::LoadPictureAssets(folder, library), "");
    auto dot = library.Find<Material>("Dot");
    ASSERT_TRUE(dot && dot->mainTexture);
    // The file gives neither this shader nor the "PicturePanel" mesh checked below; both come from
    // the loader.
    EXPECT_EQ(dot->shader, "PicturePaint");
    EXPECT_EQ(dot->mainTexture->width, 1);
    ASSERT_TRUE(library.Find<Sprite>("DotSprite"));
    EXPECT_FLOAT_EQ(library.Find<Sprite>("DotSprite")->pixelsPerUnit, 10);
    EXPECT_TRUE(library.Find<Mesh>("PicturePanel"));

    // The expected texts are parts of messages. For the cut-off file only the file name is
    // expected, so the parse position is left open.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"materials": [{"name": "A", "texture": "missing.png"}]})", "materials[0].texture:"},
        {R"({"materials": [{"texture": "dot.png"}]})", "materials[0].name: expected a material name"},
        {R"({"materials": [{"name": "A", "color": "red"}]})", "materials[0].color:"},
        {R"({"materials": [], "sprites": [{"name": "S", "texture": "dot.png", "pixelsPerUnit": 0}]})",
         "sprites[0].pixelsPerUnit: expected a positive number"},
        {R"({"material": []})", "materials: expected an array"},
        {R"({"materials": [)", "Art.materials.json"},
    };
    for (const Case& c : cases) {
        Write("pictures/Art.materials.json", c.text);
        const std::string error = GameContent::LoadPictureAssets(folder, library);
        EXPECT_NE(error.find("Art.materials.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace spool::flowtest
