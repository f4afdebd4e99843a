// Loading, saving and dumping through the field descriptions.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/serialize/SceneReader.h"
#include "platform/serialize/SceneWriter.h"
#include "platform/serialize/StateDump.h"
#include "tests/platform/serialize/SerializeTestSupport.h"

namespace spool::testing {
namespace {

const std::string kFixture =
    std::string(SPOOL_SOURCE_DIR) + "/tests/platform/serialize/fixtures/every_kind.json";

// The pointers are borrowed from the result, so it must outlive the returned list. The order of
// the roots is kept, which the comparisons of dumps rely on.
std::vector<const GameObject*> View(const LoadResult& r) {
    std::vector<const GameObject*> out;
    for (auto& root : r.roots) out.push_back(root.get());
    return out;
}

class RoundTripTest : public SerializeTest {
protected:
    // The fixture names the asset "Chime", so it must be in the library before the fixture is
    // loaded. Tear-down clears the library, hence a new one for each test.
    void SetUp() override {
        SerializeTest::SetUp();
        auto chime = std::make_shared<Sample>();
        chime->name = "Chime";
        AssetLibrary::Global().Add(chime);
    }
    LoadResult LoadFixture() { return SceneReader::ReadSceneFile(kFixture, "every_kind.json"); }
    // Parses the file without the scene reader, so the expected value doesn't depend on the code
    // under test.
    static Json FixtureJson() {
        std::ifstream in(kFixture);
        return Json::parse(in);
    }
};

TEST_F(RoundTripTest, EveryFieldKindLoadsWithItsValue) {
    LoadResult r = LoadFixture();
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.roots.size(), 1u);
    GameObject& board = *r.roots[0];
    EXPECT_EQ(board.tag, "Level");
    EXPECT_EQ(board.layer, 3);
    EXPECT_EQ(board.transform()->localPosition(), Vector3(1.5f, -2, 0.25f));
    EXPECT_EQ(board.transform()->localScale(), Vector3(2));
    GameObject& tip = *board.children()[0];
    GameObject& knob = *board.children()[1];
    EXPECT_FALSE(tip.activeSelf());

    auto* p = board.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    // Floats are compared exactly here, so the value must arrive as the same float the literal
    // gives, with no drift on the way.
    EXPECT_EQ(p->speed, 0.1f);
    EXPECT_EQ(p->label, "tip \"quoted\"");
    EXPECT_EQ(p->flavor, Flavor::Sour);
    EXPECT_EQ(p->v4, Vector4(6, 7, 8, 9));
    // Multiplying by the inverse of the expected turn leaves the rotation between the two, whose
    // angle is zero when they agree. The tolerance absorbs rounding.
    EXPECT_NEAR(glm::angle(p->turn * glm::inverse(math::AngleAxis(90, math::kUp))), 0, 1e-4);
    EXPECT_EQ(p->tint, Color(1, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->bits, (std::vector<bool>{true, false, true}));
    // The empty middle row must survive as a row; dropping it would move {3} up to index 1.
    EXPECT_EQ(p->grid, (std::vector<std::vector<float>>{{1, 2}, {}, {3}}));
    EXPECT_EQ(p->single.marker.get(), &tip);
    ASSERT_EQ(p->stops.size(), 2u);
    // This reference points back up at the object that owns the component, while the one above
    // points down at a child.
    EXPECT_EQ(p->stops[0].marker.get(), &board);
    EXPECT_EQ(p->stops[1].label, "second");
    EXPECT_EQ(p->friendTransform.get(), tip.transform());
    EXPECT_EQ(p->peer.get(), tip.GetComponent<Probe>());
    EXPECT_EQ(p->anyComponent.get(), knob.GetComponent<Counter>());
    // A component may refer to itself, and an empty reference keeps its place in the list, so
    // later entries don't shift.
    EXPECT_EQ(p->peers[0].get(), p);
    EXPECT_FALSE(p->peers[2]);
    EXPECT_EQ(p->sample, AssetLibrary::Global().Find<Sample>("Chime"));
    EXPECT_EQ(p->onDone.bindings[1].argument, ControlArgument(std::string("hi")));
    EXPECT_FALSE(board.GetComponent<Counter>()->enabled());
}

// The fixture has to be kept in the form the writer produces. An entry that spells out a default
// value would load well but be missing from the saved JSON, and the comparison would fail.
TEST_F(RoundTripTest, SavingALoadedFileGivesTheFileBack) {
    LoadResult r = LoadFixture();
    ASSERT_TRUE(r.ok()) << r.error;
    SaveResult saved = SceneWriter::WriteScene(View(r));
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.json, FixtureJson()) << saved.json.dump(2);

    LoadResult again = SceneReader::ReadScene(saved.json, "saved");
    ASSERT_TRUE(again.ok()) << again.error;
    SaveResult savedAgain = SceneWriter::WriteScene(View(again));
    // Comparing text is deliberate about number forms: as JSON values 1 and 1.0 are equal, but
    // their dumps differ.
    EXPECT_EQ(savedAgain.json.dump(), saved.json.dump());
    // The dump also shows fields left at their defaults, which the saved file omits, so this
    // covers what the JSON comparison can't see.
    EXPECT_EQ(StateDump::Objects(View(again)), StateDump::Objects(View(r)));
}

TEST_F(RoundTripTest, SavedFileOnDiskLoadsBack) {
    LoadResult r = LoadFixture();
    ASSERT_TRUE(r.ok()) << r.error;
    auto file =
        std::filesystem::temp_directory_path() / ("spool_serialize_" + std::to_string(::getpid()) + ".json");
    // An empty string from WriteFile means success.
    ASSERT_EQ(SceneWriter::WriteFile(SceneWriter::WriteScene(View(r)).json, file), "");
    LoadResult back = SceneReader::ReadSceneFile(file);
    // The file is removed before the check on the result, because a failing ASSERT leaves the test
    // at once and would leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(StateDump::Objects(View(back)), StateDump::Objects(View(r)));
}

// Only the counter is referred to, so it alone gets an id, 1. The root, the child and the probe
// get none, and the counter's zero length and the probe's empty peer are left out as defaults.
TEST_F(RoundTripTest, SavingLeavesOutDefaultsAndNumbersOnlyReferencedObjects) {
    auto root = GameObject::CreateDetached("Root");
    auto* a = root->AddComponent<Counter>();
    auto child = GameObject::CreateDetached("Child");
    auto* probe = child->AddComponent<Probe>();
    probe->peer = nullptr;
    probe->anyComponent = a;
    // Ownership passes to the root here. The raw pointer to the probe stays usable because the
    // object itself stays where it is.
    root->AddChild(std::move(child));
    SaveResult saved = SceneWriter::WritePrefab(*root);
    ASSERT_TRUE(saved.ok()) << saved.error;
    Json expected = Json::parse(R"({"name": "Root", "components": [{"type": "Counter", "id": 1}],
        "children": [{"name": "Child", "components": [{"type": "Probe", "anyComponent": {"ref": 1}}]}]})");
    EXPECT_EQ(saved.json, expected) << saved.json.dump();
}

// The transform isn't listed among an object's components, so there is no entry to carry an id for
// it. The reference names the object instead, and on reading, a component reference to an object
// gives its transform.
TEST_F(RoundTripTest, ComponentReferenceToATransformIsSavedAsItsObject) {
    auto root = GameObject::CreateDetached("Root");
    root->AddComponent<Probe>()->anyComponent = root->transform();
    SaveResult saved = SceneWriter::WritePrefab(*root);
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.json["components"][0]["anyComponent"], Json::parse(R"({"ref": 1})"));
    LoadResult back = SceneReader::ReadPrefab(saved.json, "root.json");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.roots[0]->GetComponent<Probe>()->anyComponent.get(), back.roots[0]->transform());
}

TEST_F(RoundTripTest, SavingRefusesWhatCannotBeLoadedBack) {
    // Declared in the test so that it is still alive while the writer follows the reference to it
    // and takes its name for the error.
    auto outside = GameObject::CreateDetached("Reel");
    auto root = GameObject::CreateDetached("Level");
    root->AddComponent<Probe>()->friendObject = outside.get();
    SaveResult pointsOut = SceneWriter::WritePrefab(*root);
    EXPECT_FALSE(pointsOut.ok());
    EXPECT_EQ(
        pointsOut.error,
        "Level (Probe).friendObject: refers to the object \"Reel\", which is not among the saved objects; a "
        "file can only refer inside itself");

    // The shared set-up leaves this type unregistered, so the writer has no name for it and the
    // error can say only which object holds it.
    auto odd = GameObject::CreateDetached("Odd");
    odd->AddComponent<Unlisted>();
    SaveResult unregistered = SceneWriter::WritePrefab(*odd);
    EXPECT_EQ(unregistered.error,
              "Odd (unregistered type): the component type is not registered, so it cannot be saved");
}

TEST_F(RoundTripTest, DumpWritesEveryFieldWithReferencesAsPaths) {
    LoadResult r = LoadFixture();
    ASSERT_TRUE(r.ok()) << r.error;
    Json dump = StateDump::Objects(View(r));
    const Json& board = dump[0];
    EXPECT_EQ(board["active"], true);
    const Json& probe = board["components"][0];
    EXPECT_EQ(probe["type"], "Probe");
    EXPECT_EQ(probe["enabled"], true);
    EXPECT_EQ(probe["friendObject"], "Board/Tip");
    // A reference to a transform is written as its object's path, the same as a reference to the
    // object. Other components add "#" and their type name.
    EXPECT_EQ(probe["friendTransform"], "Board/Tip");
    EXPECT_EQ(probe["peer"], "Board/Tip#Probe");
    EXPECT_EQ(probe["anyComponent"], "Board/Knob#Counter");
    EXPECT_EQ(probe["stops"][1]["marker"], nullptr);  // defaults are dumped too
    EXPECT_EQ(probe["onTap"]["target"], "Board/Knob#Counter");
    // Ids serve references in saved files. The dump uses paths for those, so it has no ids.
    EXPECT_FALSE(probe.contains("id"));
    EXPECT_EQ(board["children"][0]["components"][0]["speed"], 0.0);
    nlohmann::json plain = dump;  // the runner's dump takes it as a plain JSON value
    EXPECT_EQ(plain[0]["components"][0]["peer"], "Board/Tip#Probe");
}

TEST_F(RoundTripTest, ValueFormsAcceptedBeyondTheSavedOnes) {
    struct Case {
        // A label for the failure message, not the name of a field; each case sets the tint.
        const char* field;
        const char* json;
        Color tint;
    };
    // In the first case 80 is hexadecimal for 128, so green becomes 128/255, about 0.502, and the
    // absent alpha becomes 1. In the second the fourth pair is the alpha.
    const Case cases[] = {
        {"hex", R"("#FF8000")", Color(1, 128 / 255.0f, 0, 1)},
        {"hex with alpha", R"("#00000080")", Color(0, 0, 0, 128 / 255.0f)},
        {"three channels", R"([0.5, 0.5, 0.5])", Color(0.5f, 0.5f, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        // The case's text is pasted in unchanged, so it must be a complete JSON value with its own
        // quotes or brackets.
        LoadResult r = SceneReader::ReadSceneText(
            std::string(R"({"objects": [{"components": [{"type": "Probe", "tint": )") + c.json + "}]}]}",
            "x.json");
        ASSERT_TRUE(r.ok()) << c.field << ": " << r.error;
        EXPECT_EQ(r.roots[0]->GetComponent<Probe>()->tint, c.tint) << c.field;
    }
    // Three numbers in a rotation field are angles in degrees about x, y and z, so [0, 90, 0] must
    // equal a quarter turn about the up axis.
    LoadResult euler = SceneReader::ReadSceneText(
        R"({"objects": [{"components": [{"type": "Probe", "turn": [0, 90, 0]}]}]})", "x");
    ASSERT_TRUE(euler.ok()) << euler.error;
    EXPECT_NEAR(glm::angle(euler.roots[0]->GetComponent<Probe>()->turn *
                           glm::inverse(math::AngleAxis(90, math::kUp))),
                0, 1e-4);
}

}  // namespace
}  // namespace spool::testing
